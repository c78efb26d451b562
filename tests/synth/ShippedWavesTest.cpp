// The shipped wave tables as the synthesizer sees them: decoded and reduced through the
// shared library.
#include <gtest/gtest.h>

#include "synth/WaveLibrary.h"
#include "synth/WaveLoading.h"
#include "synth/engine/WaveUtils.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr int frameLength = 1024;

int playingFrames (const juce::AudioBuffer<float>& buffer)
{
    return WaveLoader::countPlayingFrames (buffer.getReadPointer (0), buffer.getNumSamples() / frameLength, frameLength);
}

double rmsDifference (const float* a, const float* b)
{
    double sum = 0.0;
    for (int k = 0; k < frameLength; ++k)
        sum += (double) (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt (sum / frameLength);
}

std::vector<WaveData> fileWaves()
{
    std::vector<WaveData> waves;
    for (const auto& category : WaveLibrary::getShared()->getPresets().categories)
        for (const auto& wave : category.waves)
            if (wave.name != "Classic")
                waves.push_back (wave);
    return waves;
}
} // namespace

TEST (ShippedWaves, FrameCountsAreTheOnesTheOscillatorLoadingRelieson)
{
    const auto library = WaveLibrary::getShared();
    const std::pair<const char*, int> expected[] = {
        { "SubSquare", 1 }, { "FatBass", 2 }, { "Analogy", 3 }, { "Conga", 7 }, { "PWM01", 32 },
        { "Numerology", 33 }, { "ClassicLead", 125 }, { "Balanjo", 128 }, { "PianoKey", 256 }, { "Yaz", 256 },
    };
    for (const auto& [name, frames] : expected)
    {
        const auto* buffer = library->findWaveBuffer (library->getPresets().getWave (juce::String (name)).id);
        ASSERT_NE (buffer, nullptr) << name;
        EXPECT_EQ (playingFrames (*buffer), frames) << name;
    }

    // "FatBass" ends half way into its second frame.
    const auto* fatBass = library->findWaveBuffer (library->getPresets().getWave ("FatBass").id);
    EXPECT_NE (fatBass->getSample (0, frameLength + 100), 0.0f);
    EXPECT_EQ (fatBass->findMinMax (0, frameLength + 512, frameLength - 512), juce::Range<float>());
}

TEST (ShippedWaves, EveryWaveIsBandLimitedAndMorphsAcrossItsFrames)
{
    const auto library = WaveLibrary::getShared();
    juce::dsp::FFT fft (10);
    std::vector<float> spectrum (2 * frameLength);

    for (const auto& wave : fileWaves())
    {
        SCOPED_TRACE (wave.name);
        const auto* buffer = library->findWaveBuffer (wave.id);
        ASSERT_NE (buffer, nullptr);
        const int frames = playingFrames (*buffer);
        ASSERT_GE (frames, 1);

        const float* s = buffer->getReadPointer (0);
        for (int f = 0; f < frames; ++f)
        {
            const float* frame = s + f * frameLength;
            // A file may end inside its last frame ("FatBass"): that cut is no cycle of its own.
            if (f == frames - 1 && f > 0 && frame[frameLength - 1] == 0.0f && frame[frameLength - 2] == 0.0f)
                continue;
            std::copy (frame, frame + frameLength, spectrum.begin());
            fft.performFrequencyOnlyForwardTransform (spectrum.data());

            // Content sits in harmonics 1 .. 480: nothing folds back from the halving, and
            // the cycle is no bare offset.
            double total = 0.0, top = 0.0;
            for (int h = 1; h < frameLength / 2; ++h)
            {
                const double power = (double) spectrum[(size_t) h] * spectrum[(size_t) h];
                total += power;
                if (h > 490)
                    top += power;
            }
            ASSERT_GT (total, 1.0) << "frame " << f;
            ASSERT_LT (top, 1.0e-4 * total) << "frame " << f;
            ASSERT_LT (std::abs (spectrum[0]), 0.02 * frameLength) << "frame " << f;
        }

        // The position control must change the sound: some frame differs clearly from the first.
        double widest = 0.0;
        for (int f = 1; f < frames; ++f)
            widest = std::max (widest, rmsDifference (s, s + f * frameLength));
        if (frames > 1)
            EXPECT_GT (widest, 0.03);
    }
}

TEST (ShippedWaves, FramesBuildCleanOscillatorTables)
{
    // The first, last and two middle playing frames of every wave go through the table
    // builder as the oscillator loading feeds it (the band limits of every frame are checked
    // above; the builder's spectral work is what makes this test slow).
    const auto library = WaveLibrary::getShared();
    std::vector<double> re (frameLength), im (frameLength);

    for (const auto& wave : fileWaves())
    {
        SCOPED_TRACE (wave.name);
        const auto* buffer = library->findWaveBuffer (wave.id);
        ASSERT_NE (buffer, nullptr);
        const float* s = buffer->getReadPointer (0);
        const int g = playingFrames (*buffer);

        std::vector<int> chosen { 0, g / 3, 2 * g / 3, g - 1 };
        chosen.erase (std::unique (chosen.begin(), chosen.end()), chosen.end());
        WaveTableSet tables;
        for (int f : chosen)
        {
            std::fill (re.begin(), re.end(), 0.0);
            std::copy (s + f * frameLength, s + (f + 1) * frameLength, im.begin());
            fft (frameLength, re.data(), im.data());
            fillTables (tables, re.data(), im.data(), frameLength);
        }
        ASSERT_EQ (tables.numFrames, (int) chosen.size());
        ASSERT_EQ (tables.numTables(), WaveTableSet::maxTables);

        for (size_t i = 0; i < chosen.size(); ++i)
        {
            float widestPeak = 0.0f;
            for (int t = 0; t < WaveTableSet::maxTables; ++t)
            {
                const auto& table = tables.frames[i][(size_t) t];
                ASSERT_EQ (table.length, frameLength);
                for (float v : table.samples)
                {
                    ASSERT_TRUE (std::isfinite (v)) << "frame " << chosen[i] << " table " << t;
                    // Narrower tables reuse the widest one's scale: a flat-topped cycle's
                    // fundamental alone peaks at 4/pi of it, but nothing may run away.
                    ASSERT_LE (std::abs (v), 2.0f) << "frame " << chosen[i] << " table " << t;
                    if (t == 0)
                        widestPeak = std::max (widestPeak, std::abs (v));
                }
            }
            ASSERT_NEAR (widestPeak, 0.999f, 1.0e-3f) << "frame " << chosen[i];
        }
    }
}

TEST (ShippedWaves, TheWholeSetStaysSmall)
{
    juce::int64 bytes = 0;
    for (const auto& wave : fileWaves())
        bytes += wave.size;
    EXPECT_LT (bytes, 16 * 1024 * 1024);
}

TEST (WaveLibraryStress, ConcurrentFirstUseBuildsOneLibrary)
{
    std::vector<std::thread> threads;
    std::vector<const WaveLibrary*> seen (8);
    std::atomic<bool> go { false };
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&, i]
        {
            while (! go.load())
                std::this_thread::yield();
            seen[i] = WaveLibrary::getShared().get();
        });
    go = true;
    for (auto& t : threads)
        t.join();

    for (const auto* library : seen)
        EXPECT_EQ (library, seen[0]);
    EXPECT_EQ (seen[0]->getPresets().categories.size(), 8u);
}
