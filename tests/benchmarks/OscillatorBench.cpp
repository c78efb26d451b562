// Oscillator inner loop, building one 32-frame wave, and what a voice's oscillators hold.
#include <benchmark/benchmark.h>

#include "synth/engine/KvLFO.h"
#include "synth/engine/KvOsc.h"
#include "synth/engine/WaveUtils.h"

#include <cmath>
#include <set>
#include <vector>

namespace
{
// Frames lie end to end, so sample j of frame f is at f * waveTableLength + j. Frame 0 is a plain
// sine, as both other terms are 0 there; later frames gain more of the 7th harmonic and a squarer
// tanh term, so the frames differ.
std::vector<float> testWave()
{
    std::vector<float> samples ((size_t) arbitraryWaveFrames * waveTableLength);
    for (int f = 0; f < arbitraryWaveFrames; ++f)
        for (int j = 0; j < waveTableLength; ++j)
        {
            const double x = 6.283185307179586 * j / waveTableLength;
            samples[(size_t) (f * waveTableLength + j)] = (float) (std::sin (x) + 0.02 * f * std::sin (7 * x) + 0.3 * std::tanh (f * std::cos (3 * x)));
        }
    return samples;
}

// Built on the first call and kept for the life of the process, so later callers get the same set
// without another build. BM_OscillatorSample calls it ahead of its timed loop.
const SharedWaveTables& sharedTestTables()
{
    static const SharedWaveTables tables = [] {
        auto w = testWave();
        return makeArbitraryWaveTables (w.data(), waveTableLength);
    }();
    return tables;
}
} // namespace

// One sample = advance + GetOutput: two frames, two reads each (4 table reads), with the
// position ramp moving so both frames are always read.
static void BM_OscillatorSample (benchmark::State& state)
{
    const int numOscillators = (int) state.range (0);
    std::vector<KvOsc> oscs ((size_t) numOscillators);
    for (int i = 0; i < numOscillators; ++i)
    {
        auto& o = oscs[(size_t) i];
        o.setTables (sharedTestTables());
        o.prepare (48000.0);
        // Cycles per sample, at a different pitch for each oscillator: 110 Hz for i = 0, 147 Hz
        // for i = 1, 776 Hz for i = 18.
        o.setIncrement ((110.0 + 37.0 * i) / 48000.0);
        o.position.setCurrentAndTargetValue (0.37 + 0.01 * i);
    }
    constexpr int block = 512;
    std::vector<float> out (block);
    for (auto _ : state)
    {
        // The oscillators add into the buffer, so without clearing it the sum would carry over
        // from one iteration to the next.
        std::fill (out.begin(), out.end(), 0.0f);
        for (auto& o : oscs)
            for (int s = 0; s < block; ++s)
            {
                o.advance();
                out[(size_t) s] += o.GetOutput();
            }
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    const auto samples = (double) state.iterations() * block * numOscillators;
    // The inverted rate is elapsed seconds divided by samples: a raw value of 5e-9 means 5 ns.
    state.counters["ns_per_sample_per_osc"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed ((int64_t) samples);
}
// 19 is one voice at full unison: osc 1, osc 2, the sub and 2 * 8 copies.
BENCHMARK (BM_OscillatorSample)->Arg (1)->Arg (19);

static void BM_Build32FrameWave (benchmark::State& state)
{
    const auto samples = testWave();
    for (auto _ : state)
    {
        // The set goes out of scope at the end of each iteration, so the time includes freeing it.
        auto tables = makeArbitraryWaveTables (samples.data(), waveTableLength);
        benchmark::DoNotOptimize (tables.get());
    }
}
BENCHMARK (BM_Build32FrameWave)->Unit (benchmark::kMillisecond);

static void BM_BuildClassicSet (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto tables = makeClassicWaveTables (waveTableLength);
        benchmark::DoNotOptimize (tables.get());
    }
}
BENCHMARK (BM_BuildClassicSet)->Unit (benchmark::kMillisecond);

// What one voice's oscillators hold: osc 1 and 2 (a 32-frame wave each), the sub (Classic),
// 8 unison copies of each of osc 1 and 2, and two LFOs (Classic). Counters in bytes.
static void BM_VoiceOscillatorMemory (benchmark::State& state)
{
    size_t objectBytes = 0, sharedTableBytes = 0, tableBytesIfCopied = 0;
    for (auto _ : state)
    {
        KvOsc osc1, osc2, sub;
        osc1.setTables (sharedTestTables());
        osc2.setTables (sharedTestTables());
        fillSineAndSaw (sub, waveTableLength);
        // Copied only after setTables, so the copies start out with the tables of osc 1 and osc 2.
        std::vector<KvOsc> unison1 (8, osc1), unison2 (8, osc2);
        KvLFO lfo1, lfo2;

        std::vector<const WaveTableOsc*> all { &osc1, &osc2, &sub, &lfo1, &lfo2 };
        for (auto& u : unison1) all.push_back (&u);
        for (auto& u : unison2) all.push_back (&u);

        objectBytes = 19 * sizeof (KvOsc) + 2 * sizeof (KvLFO);
        // Keyed by address: a set held by several oscillators counts once here, but once per
        // holder in tableBytesIfCopied.
        std::set<const WaveTableSet*> distinct;
        tableBytesIfCopied = 0;
        for (auto* o : all)
        {
            distinct.insert (o->getTables().get());
            tableBytesIfCopied += o->getTables()->memoryBytes();
        }
        sharedTableBytes = 0;
        for (auto* t : distinct)
            sharedTableBytes += t->memoryBytes();
        benchmark::DoNotOptimize (sharedTableBytes);
    }
    state.counters["voice_object_bytes"] = (double) objectBytes;
    state.counters["shared_table_bytes"] = (double) sharedTableBytes;
    state.counters["table_bytes_if_copied"] = (double) tableBytesIfCopied;
}
// The results are sizes, not times, so one pass is enough.
BENCHMARK (BM_VoiceOscillatorMemory)->Iterations (1);
