// The block end of one voice: both paths through drive, noise and sub, and filter, in 512-sample
// blocks at 48 kHz, run path by path and as the four-lane pair; and two voices' at once.
#include <benchmark/benchmark.h>

#include "synth/engine/PathPairWide.h"
#include "synth/engine/VoiceSignalPaths.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// The drives, fades, filters and buffers of one voice's two paths. The constructor brings filters
// and drives to a settled state, so that run() times steady blocks and not the start of a sound.
struct PathPairBench
{
    Drive<float> drive1, drive2;
    juce::SmoothedValue<float> fade1, fade2;
    KvFilter filter1, filter2;
    // Channels 0 and 1 of input belong to path 1, channels 2 and 3 to path 2.
    juce::AudioBuffer<float> input { 4, block }, path1 { 2, block }, path2 { 2, block };
    juce::AudioBuffer<float> noise { 2, block }, sub { 2, block }, scratch { 2, block };

    explicit PathPairBench (bool driveOn)
    {
        const juce::dsp::ProcessSpec spec { rate, (juce::uint32) block, 2 };
        // type changes at the end of the first pass, so filter1 becomes a low-pass at 1200 Hz and
        // filter2 a band-pass at 3000 Hz.
        int type = lowPass;
        for (auto* f : { &filter1, &filter2 })
        {
            f->prepare (spec);
            f->setCutOff (type == lowPass ? 1200.0 : 3000.0);
            f->snapToCutoff();
            f->_filterType = f->previousType = type;
            f->setMode (type);
            type = bandPass;
        }
        for (auto* d : { &drive1, &drive2 })
        {
            d->prepare (spec);
            // Setting the drive after prepare starts gain ramps; the reset below snaps them to
            // their targets, or the first block would run with moving gains.
            d->setDrive (0.5f);
            d->reset();
            d->enabled = driveOn;
            d->fadeState = driveOn ? 1 : 0;
        }
        for (int i = 0; i < block; ++i)
        {
            // Channel ch is a sine of 0.05 * (ch + 1) radians per sample, about 382 Hz for channel
            // 0 and 1528 Hz for channel 3, so each lane carries its own signal.
            for (int ch = 0; ch < 4; ++ch)
                input.setSample (ch, i, 0.3f * (float) std::sin (0.05 * (i + 1) * (ch + 1)));
            for (int ch = 0; ch < 2; ++ch)
            {
                noise.setSample (ch, i, 0.01f * (float) std::sin (1.3 * i * (ch + 2)));
                sub.setSample (ch, i, 0.1f * (float) std::sin (0.01 * i));
            }
        }
    }

    using Block = juce::dsp::AudioBlock<float>;

    // Processing works in place, so each iteration needs fresh input; otherwise drive and filter
    // would be fed their own previous output.
    void refill()
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            path1.copyFrom (ch, 0, input, ch, 0, block);
            path2.copyFrom (ch, 0, input, ch + 2, 0, block);
        }
    }

    // Path 1 takes the noise unless noiseRouted is false: the usual steady voice's loop.
    template <typename Process>
    void run (benchmark::State& state, Process&& process, bool noiseRouted = true)
    {
        // Both paths are built once, outside the loop: drive and filter state carries over from
        // block to block, as in a sounding voice, and only the samples start anew.
        VoicePath p1 { Block (path1), drive1, fade1, filter1, noiseRouted, false };
        VoicePath p2 { Block (path2), drive2, fade2, filter2, false, false };
        for (auto _ : state)
        {
            // This copy of four channels of 512 floats is inside the measured time, equally for
            // both ways of processing.
            refill();
            process (p1, p2, Block (noise), Block (sub), Block (scratch));
            benchmark::DoNotOptimize (path1.getReadPointer (0));
            benchmark::DoNotOptimize (path2.getReadPointer (1));
        }
        // Voice-blocks of 512 samples per second; 16 voices at 48 kHz need about 1500.
        state.counters["blocks"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    }
};

void BM_VoicePathsOneByOne (benchmark::State& state)
{
    PathPairBench bench (state.range (0) != 0);
    bench.run (state, [] (VoicePath& a, VoicePath& b, auto noise, auto sub, auto scratch)
               {
                   VoiceSignalPaths::processPath (a, noise, sub, scratch);
                   VoiceSignalPaths::processPath (b, noise, sub, scratch);
               },
               state.range (1) != 0);
}

// Same setup and input as the one-by-one run, so for equal arguments the difference in time comes
// from pairing the paths.
void BM_VoicePathsPaired (benchmark::State& state)
{
    PathPairBench bench (state.range (0) != 0);
    bench.run (state, [] (VoicePath& a, VoicePath& b, auto noise, auto sub, auto scratch)
               { VoiceSignalPaths::processPathPair (a, b, noise, sub, scratch); },
               state.range (1) != 0);
}

// Two usual steady voices (no noise routed) in one loop of eight lanes.
void BM_VoicePathsTwoVoices (benchmark::State& state)
{
    if (! pathpairwide::available())
    {
        state.SkipWithError ("no AVX on this processor");
        return;
    }
    PathPairBench first (true), second (true);
    using Block = PathPairBench::Block;
    VoicePath a1 { Block (first.path1), first.drive1, first.fade1, first.filter1, false, false };
    VoicePath a2 { Block (first.path2), first.drive2, first.fade2, first.filter2, false, false };
    VoicePath b1 { Block (second.path1), second.drive1, second.fade1, second.filter1, false, false };
    VoicePath b2 { Block (second.path2), second.drive2, second.fade2, second.filter2, false, false };
    const VoicePathPair a { a1, a2, Block (first.noise), Block (first.sub) };
    const VoicePathPair b { b1, b2, Block (second.noise), Block (second.sub) };
    for (auto _ : state)
    {
        first.refill();
        second.refill();
        // Tested in every iteration, so that a refusal ends in an error and not in a rate for work
        // that was not done together.
        if (! VoiceSignalPaths::processVoicePair (a, b))
        {
            // SkipWithError does not leave a range-based loop by itself; the return does.
            state.SkipWithError ("the voices did not go together");
            return;
        }
        benchmark::DoNotOptimize (first.path1.getReadPointer (0));
        benchmark::DoNotOptimize (second.path2.getReadPointer (1));
    }
    // One iteration finishes a block for two voices, hence the factor 2, which keeps the rate
    // comparable with the single-voice benchmarks.
    state.counters["blocks"] = benchmark::Counter (2.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

// Arguments: drives on (1) or off (0), both filters on; the noise routed into path 1 (1) or
// nowhere (0, with the drives on the usual steady voice).
BENCHMARK (BM_VoicePathsOneByOne)->Args ({ 1, 1 })->Args ({ 0, 1 });
// The pair with drives on and no noise, { 1, 0 }, is the one to hold against the two-voice run,
// which uses the same settings.
BENCHMARK (BM_VoicePathsPaired)->Args ({ 1, 1 })->Args ({ 0, 1 })->Args ({ 1, 0 });
BENCHMARK (BM_VoicePathsTwoVoices);
