/*
 * Plays incoming MIDI as plain sine tones through a JUCE synthesiser with eight voices. The
 * processor clears the buffer and the synthesiser then lets the voices add their samples on top. A
 * voice starts at a level set by velocity, and after a release it fades until it frees itself; a
 * level of 0 marks it as idle. The factory at the end is the way in from outside, as the classes
 * are local to this file.
 */
#include "shell/StandInInstrument.h"

#include <cmath>

namespace
{
struct SineSound : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

class SineVoice : public juce::SynthesiserVoice
{
public:
    bool canPlaySound (juce::SynthesiserSound* s) override { return dynamic_cast<SineSound*> (s) != nullptr; }

    void startNote (int note, float velocity, juce::SynthesiserSound*, int) override
    {
        // The fallback keeps the division valid if a note starts before a sample rate is set.
        const double rate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;
        delta = juce::MathConstants<double>::twoPi * juce::MidiMessage::getMidiNoteInHertz (note) / rate;
        phase = 0.0;
        // Full velocity peaks at 0.15, which leaves headroom when notes overlap.
        level = 0.15 * velocity;
        releasing = false;
        fade = 1.0;
    }

    void stopNote (float, bool allowTailOff) override
    {
        // With a tail the voice keeps its note until renderNextBlock has faded it out; without one
        // it is freed at once.
        if (allowTailOff)
            releasing = true;
        else
        {
            clearCurrentNote();
            level = 0.0;
        }
    }

    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    void renderNextBlock (juce::AudioBuffer<float>& out, int start, int num) override
    {
        // The synthesiser also calls voices that play nothing, so an idle one must leave here.
        if (level == 0.0)
            return;
        for (int i = start; i < start + num; ++i)
        {
            const auto s = (float) (std::sin (phase) * level * fade);
            phase += delta;
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                out.addSample (ch, i, s);
            // The fade shrinks only while releasing, because the test short-circuits. It falls
            // below 0.001 after about 6905 samples, some 157 ms at 44100 Hz.
            if (releasing && (fade *= 0.999) < 0.001)
            {
                clearCurrentNote();
                level = 0.0;
                break;
            }
        }
    }

private:
    double phase = 0.0, delta = 0.0, level = 0.0, fade = 1.0;
    bool releasing = false;
};

class StandInInstrument : public juce::AudioProcessor
{
public:
    StandInInstrument()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        // The synthesiser takes ownership of the voices and the sound. A voice can play nothing
        // without a sound that accepts the note.
        for (int i = 0; i < 8; ++i)
            synth.addVoice (new SineVoice());
        synth.addSound (new SineSound());
    }

    const juce::String getName() const override { return "Stand-in instrument"; }
    void prepareToPlay (double rate, int) override { synth.setCurrentPlaybackSampleRate (rate > 0.0 ? rate : 44100.0); }
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        // Needed because voices add to the buffer instead of overwriting it.
        audio.clear();
        synth.renderNextBlock (audio, midi, 0, audio.getNumSamples());
    }

    // Double precision gives silence; the voices render floats only.
    void processBlock (juce::AudioBuffer<double>& audio, juce::MidiBuffer&) override { audio.clear(); }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::Synthesiser synth;
};
} // namespace

std::unique_ptr<juce::AudioProcessor> createStandInInstrument()
{
    return std::make_unique<StandInInstrument>();
}
