#include <gtest/gtest.h>

#include "engine/EffectTestAccess.h"
#include "synth/TavikSynthAudioProcessor.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
bool samplesMatchBits (const float* a, const float* b, int n) { return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0; }

// Noise for the first `loud` samples of a stretch, then +0.
void noiseThenZeros (std::vector<float>& x, juce::Random& random, int loud)
{
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (int) i < loud ? random.nextFloat() - 0.5f : 0.0f;
}
} // namespace

// A delay line skips blocks only once its whole ring holds +0, and its output stays that of a
// line run in full to the bit: through a tail that fades below the smallest float, the rest
// after it, and a sound after the rest.
TEST (EffectsAtRest, DelaySkipsOnlyAnEmptyRingAndMatchesTheFullRun)
{
    struct Case
    {
        double rate;
        int block;
        float feedback, ms;
    };
    for (const auto& c : { Case { 48000.0, 512, 0.5f, 20.0f }, Case { 44100.0, 37, 0.9f, 7.3f }, Case { 192000.0, 8192, 0.7f, 15.0f } })
    {
        const auto where = std::to_string ((int) c.rate) + " Hz, block " + std::to_string (c.block);
        const juce::ScopedNoDenormals noDenormals;
        KvDelayLine skipping, full;
        EffectTestAccess::runInFull (full);
        for (auto* line : { &skipping, &full })
        {
            line->prepare (c.rate);
            line->setParameters ({ c.ms, c.feedback, 0.6f, true });
        }
        juce::Random random (5);
        std::vector<float> a ((size_t) c.block), b ((size_t) c.block);
        const int blocks = (int) (20.0 * c.rate / c.block);
        bool rested = false;
        for (int block = 0; block < blocks; ++block)
        {
            // A second of sound at the start and again after 15 s.
            const auto t = (double) block * c.block / c.rate;
            noiseThenZeros (a, random, t < 1.0 || (t >= 15.0 && t < 15.2) ? c.block : 0);
            b = a;
            const bool emptyBefore = ! rested && EffectTestAccess::holdsOnlyZeros (full);
            const auto before = EffectTestAccess::samplesAtRest (skipping);
            skipping.processBlock (a.data(), c.block);
            full.processBlock (b.data(), c.block);
            ASSERT_TRUE (samplesMatchBits (a.data(), b.data(), c.block)) << where << ", block " << block;
            if (EffectTestAccess::samplesAtRest (skipping) > before && ! rested)
            {
                ASSERT_TRUE (emptyBefore) << where << ": skipped while the ring held sound, block " << block;
                rested = true;
            }
            if (t >= 15.0 && t < 15.2)
                rested = false;
        }
        EXPECT_GT (EffectTestAccess::samplesAtRest (skipping), 0) << where;
        EXPECT_EQ (EffectTestAccess::samplesAtRest (full), 0) << where;
    }
}

// The reverb skips blocks while its input is +0 and every line and comb damping state holds +0,
// and gives the framework's output to the bit around them. Its rounding keeps tiny cycles alive
// in the combs once they have held sound, so a tail never brings it back to rest: only a reset
// does. A damping state of its own, with every line empty, keeps it running too.
TEST (EffectsAtRest, ReverbSkipsOnlyAnEmptyStateAndMatchesTheFrameworksReverb)
{
    for (const auto& [rate, block] : { std::pair { 48000.0, 512 }, std::pair { 44100.0, 100 }, std::pair { 192000.0, 4096 } })
    {
        const auto where = std::to_string ((int) rate) + " Hz, block " + std::to_string (block);
        const juce::ScopedNoDenormals noDenormals;
        juce::KvReverb reverb;
        juce::Reverb reference;
        reverb.setSampleRate (rate);
        reference.setSampleRate (rate);
        juce::Random random (9);
        std::vector<float> l ((size_t) block), r ((size_t) block), l2, r2;
        const auto run = [&] (double seconds, double loudSeconds)
        {
            for (int i = 0; i < (int) (seconds * rate / block); ++i)
            {
                noiseThenZeros (l, random, juce::jlimit (0, block, (int) (loudSeconds * rate) - i * block));
                noiseThenZeros (r, random, juce::jlimit (0, block, (int) (loudSeconds * rate) - i * block));
                l2 = l;
                r2 = r;
                reverb.processStereo (l.data(), r.data(), block);
                reference.processStereo (l2.data(), r2.data(), block);
                ASSERT_TRUE (samplesMatchBits (l.data(), l2.data(), block) && samplesMatchBits (r.data(), r2.data(), block)) << where << ", block " << i;
            }
        };

        run (0.5, 0.0);
        EXPECT_GT (EffectTestAccess::samplesAtRest (reverb), 0) << where << ": a fresh reverb did not rest";
        auto skipped = EffectTestAccess::samplesAtRest (reverb);
        run (12.0, 0.3);
        EXPECT_EQ (EffectTestAccess::samplesAtRest (reverb), skipped) << where;
        EXPECT_FALSE (EffectTestAccess::holdsOnlyZeros (reverb)) << where << ": the tail came to rest";

        reverb.reset();
        reference.reset();
        run (0.2, 0.0);
        EXPECT_GT (EffectTestAccess::samplesAtRest (reverb), skipped) << where;
        skipped = EffectTestAccess::samplesAtRest (reverb);

        // Only the damping state of one comb: it feeds its line again.
        EffectTestAccess::setCombDampingState (reverb, 3.0e-7f);
        juce::KvReverb full;
        full.setSampleRate (rate);
        EffectTestAccess::runInFull (full);
        EffectTestAccess::setCombDampingState (full, 3.0e-7f);
        float peak = 0.0f;
        for (int i = 0; i < (int) (rate / block); ++i)
        {
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
            l2 = l;
            r2 = r;
            reverb.processStereo (l.data(), r.data(), block);
            full.processStereo (l2.data(), r2.data(), block);
            ASSERT_TRUE (samplesMatchBits (l.data(), l2.data(), block) && samplesMatchBits (r.data(), r2.data(), block)) << where << ", block " << i;
            peak = std::max ({ peak, juce::FloatVectorOperations::findMaximum (r.data(), block) });
        }
        EXPECT_EQ (EffectTestAccess::samplesAtRest (reverb), skipped) << where;
        EXPECT_GT (peak, 0.0f) << where;
    }
}

// Through the processor, delay and reverb on: the output with the effects' skip is the output
// with both run in full, to the bit, through a rest before any note, a chord, its tails, the
// rest after them and a note after that rest, while a tiny reverb tail still cycles.
TEST (EffectsAtRest, ProcessorOutputIsTheSameWithTheSkip)
{
    std::unique_ptr<TavikSynthAudioProcessor> synths[2];
    for (int k = 0; k < 2; ++k)
    {
        synths[k] = std::make_unique<TavikSynthAudioProcessor>();
        synths[k]->prepareToPlay (48000.0, 512);
        synths[k]->setReverbActive (true);
        synths[k]->setDelayActive (true);
        synths[k]->setDelayFeedback (0.1);
        synths[k]->forEachVoiceLocked ([] (WavetableVoice& v) { v.seedRandom (3); });
    }
    EffectTestAccess::runInFull (synths[1]->reverb);
    EffectTestAccess::runInFull (synths[1]->delayLine0);
    EffectTestAccess::runInFull (synths[1]->delayLine1);

    const auto blockAt = [] (double seconds) { return (int) (seconds * 48000.0 / 512); };
    juce::AudioBuffer<float> a (2, 512), b (2, 512);
    bool reverbRested = false;
    for (int block = 0; block < blockAt (40.0); ++block)
    {
        juce::MidiBuffer midi;
        if (block == blockAt (1.0) || block == blockAt (35.0))
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
        if (block == blockAt (1.5) || block == blockAt (35.5))
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        if (block == blockAt (1.0))
            reverbRested = EffectTestAccess::samplesAtRest (synths[0]->reverb) > 0;
        a.clear();
        b.clear();
        auto midiA = midi, midiB = midi;
        synths[0]->processBlock (a, midiA);
        synths[1]->processBlock (b, midiB);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_TRUE (samplesMatchBits (a.getReadPointer (ch), b.getReadPointer (ch), 512)) << "block " << block;
    }
    EXPECT_TRUE (reverbRested);
    EXPECT_GT (EffectTestAccess::samplesAtRest (synths[0]->delayLine0), 0);
    EXPECT_GT (EffectTestAccess::samplesAtRest (synths[0]->delayLine1), 0);
    EXPECT_GT (a.getMagnitude (0, 512), 0.0f);
}
