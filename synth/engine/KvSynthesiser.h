#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The polyphonic voice manager. Every note plays one octave below the received number; the
// last note started is remembered as the glide source, and a note start re-arms the LFO and
// unison phases of idle voices.
class KvSynthesiser : public juce::Synthesiser
{
public:
    KvSynthesiser();

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;

    // Last note started, after the octave shift.
    int lastNote = 36;

    static constexpr int octaveShift = 12;

protected:
    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* sound, int midiChannel,
                                           int midiNoteNumber, bool stealIfNoneAvailable) const override;
    // Denormals are flushed to zero for the whole render.
    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
};
