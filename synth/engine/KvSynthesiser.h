#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

struct VoiceBuffers;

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

    // Given two sets of voice buffers, sized as the voices' own (the first set may be theirs),
    // voices render two at a time and each two's drive and filter paths run in one loop; the
    // output is the same. Null renders voice by voice. Set while no block renders.
    void setVoiceBuffersForPairs (VoiceBuffers* first, VoiceBuffers* second) noexcept;

protected:
    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* sound, int midiChannel,
                                           int midiNoteNumber, bool stealIfNoneAvailable) const override;
    // Denormals are flushed to zero for the whole render.
    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;

private:
    VoiceBuffers* pairBuffers[2] = {};
};
