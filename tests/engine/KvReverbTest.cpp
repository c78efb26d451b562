#include <gtest/gtest.h>

#include "synth/engine/KvReverb.h"

#include <vector>

// The master reverb must give the framework's reverb output to the bit: at every supported rate
// (and at a low one, where the lines are shorter than the stretches it works in),
// over blocks of any length, through parameter changes (freeze included), a reset and a
// second preparation.
TEST (KvReverb, MatchesTheFrameworksReverbToTheBit)
{
    for (const double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        juce::Reverb reference;
        juce::KvReverb reverb;
        reference.setSampleRate (rate);
        reverb.setSampleRate (rate);

        juce::Random random (7);
        std::vector<float> l1, r1, l2, r2;
        for (int block = 0; block < 60; ++block)
        {
            if (block % 9 == 0)
            {
                juce::Reverb::Parameters p;
                p.roomSize = random.nextFloat();
                p.damping = random.nextFloat();
                p.wetLevel = random.nextFloat();
                p.dryLevel = random.nextFloat();
                p.width = random.nextFloat();
                p.freezeMode = block == 27 ? 1.0f : 0.0f;
                reference.setParameters (p);
                reverb.setParameters (p);
            }
            if (block == 45)
            {
                reference.reset();
                reverb.reset();
            }
            if (block == 52) // preparing again at the same rate clears the states too
            {
                reference.setSampleRate (rate);
                reverb.setSampleRate (rate);
            }
            const int n = random.nextInt (700);
            l1.resize ((size_t) n);
            r1.resize ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                l1[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
                r1[(size_t) i] = block % 5 == 0 ? 0.0f : random.nextFloat() * 2.0f - 1.0f;
            }
            l2 = l1;
            r2 = r1;
            reference.processStereo (l1.data(), r1.data(), n);
            reverb.processStereo (l2.data(), r2.data(), n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (l1[(size_t) i], l2[(size_t) i]) << rate << " block " << block << " sample " << i;
                ASSERT_EQ (r1[(size_t) i], r2[(size_t) i]) << rate << " block " << block << " sample " << i;
            }
        }
    }
}
