/*
 * Starts and stops voices for shifted note numbers and renders them singly or in pairs. Note
 * handling runs under the synthesiser's lock and leaves the glide source and phase resets in the
 * voices before one of them starts. Rendering walks the voices in order and keeps at most one
 * waiting for a partner, whose held paths are then finished together with its own.
 */
#include "synth/engine/KvSynthesiser.h"

#include "synth/engine/WavetableVoice.h"

KvSynthesiser::KvSynthesiser() = default;

void KvSynthesiser::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);
    // Note 60 plays as 48; 11 would become -1 and is dropped.
    const int note = midiNoteNumber - octaveShift;
    // Below 0 the note number would read as "no note" to the voice bookkeeping.
    if (note < 0)
        return;

    for (auto* sound : sounds)
    {
        if (! (sound->appliesToNote (note) && sound->appliesToChannel (midiChannel)))
            continue;

        for (auto* voice : voices)
        {
            // The old voice may ring out through its tail while another voice takes the repeated
            // note.
            if (voice->getCurrentlyPlayingNote() == note && voice->isPlayingChannel (midiChannel))
                stopVoice (voice, 1.0f, true);

            if (auto* wavetableVoice = dynamic_cast<WavetableVoice*> (voice))
            {
                // The voice is chosen only further down, so every idle one is prepared; a voice
                // still sounding keeps its phases, even if it is then stolen.
                if (! voice->isVoiceActive())
                {
                    if (wavetableVoice->lfo1._retrigger)
                        wavetableVoice->lfo1.resetPhase = true;
                    if (wavetableVoice->lfo2._retrigger)
                        wavetableVoice->lfo2.resetPhase = true;
                    for (auto* copies : { &wavetableVoice->unisonOsc1, &wavetableVoice->unisonOsc2 })
                        for (auto& copy : *copies)
                            copy.resetPhase = true;
                }
                wavetableVoice->previousNote = lastNote;
            }
        }

        if (auto* voice = findFreeVoice (sound, midiChannel, note, isNoteStealingEnabled()))
            startVoice (voice, sound, midiChannel, note, velocity);
    }

    // Set after the loop, so previousNote receives the note before this one; it changes even when
    // no voice was free.
    lastNote = note;
}

void KvSynthesiser::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);
    // Has to match the shift in noteOn, or the sounding voice would not be found.
    const int note = midiNoteNumber - octaveShift;
    if (note < 0)
        return;

    for (auto* voice : voices)
    {
        if (voice->getCurrentlyPlayingNote() != note || ! voice->isPlayingChannel (midiChannel))
            continue;
        if (auto sound = voice->getCurrentlyPlayingSound())
        {
            if (sound->appliesToNote (note) && sound->appliesToChannel (midiChannel))
            {
                // Cleared even while a pedal holds the note, so that releasing the pedal can tell
                // that the key is up and stop the voice.
                voice->setKeyDown (false);
                if (! (voice->isSustainPedalDown() || voice->isSostenutoPedalDown()))
                    stopVoice (voice, velocity, allowTailOff);
            }
        }
    }
}

juce::SynthesiserVoice* KvSynthesiser::findFreeVoice (juce::SynthesiserSound* sound, int midiChannel,
                                                      int midiNoteNumber, bool stealIfNoneAvailable) const
{
    // noteOn already holds this lock; it is re-entrant, so taking it again on the same thread does
    // not block.
    const juce::ScopedLock sl (lock);
    for (auto* voice : voices)
        if (! voice->isVoiceActive() && voice->canPlaySound (sound))
            return voice;

    if (stealIfNoneAvailable)
        return findVoiceToSteal (sound, midiChannel, midiNoteNumber);
    return nullptr;
}

void KvSynthesiser::setVoiceBuffersForPairs (VoiceBuffers* first, VoiceBuffers* second) noexcept
{
    pairBuffers[0] = first;
    pairBuffers[1] = second;
}

void KvSynthesiser::renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    const juce::ScopedNoDenormals noDenormals;
    if (pairBuffers[0] == nullptr || pairBuffers[1] == nullptr)
    {
        juce::Synthesiser::renderVoices (outputAudio, startSample, numSamples);
        return;
    }

    // A voice whose paths are held waits for the next one that can hold its own; a voice that
    // renders at once finishes the waiting one first (unless it adds nothing: silent, or at rest), so
    // the voices add to the output in order.
    WavetableVoice* waiting = nullptr;
    for (auto* voice : voices)
    {
        auto* wavetableVoice = dynamic_cast<WavetableVoice*> (voice);
        // The second buffer set is used while a voice waits, because the first still holds that
        // voice's paths.
        if (wavetableVoice != nullptr
            && wavetableVoice->renderHoldingPaths (*pairBuffers[waiting == nullptr ? 0 : 1], outputAudio, startSample, numSamples))
        {
            if (waiting == nullptr)
            {
                waiting = wavetableVoice;
                continue;
            }
            WavetableVoice::finishHeldPaths (*waiting, *wavetableVoice, outputAudio);
            waiting = nullptr;
            continue;
        }
        // If A waits, B adds nothing and C can hold its paths, A stays waiting past B and pairs
        // with C. Any other voice that renders at once makes A finish first, since float sums
        // depend on the order of adding.
        if (waiting != nullptr && ! (wavetableVoice != nullptr && wavetableVoice->addsNothing()))
        {
            waiting->finishHeldPaths (outputAudio);
            waiting = nullptr;
        }
        voice->renderNextBlock (outputAudio, startSample, numSamples);
    }
    // A voice left without a partner still has to add its output in this block.
    if (waiting != nullptr)
        waiting->finishHeldPaths (outputAudio);
}
