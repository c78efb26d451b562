// The unison bank's reader alone: banks of eight copies rendered in control-period runs, as a
// voice renders them, for one bank (its tables stay in the nearest cache) and for as many banks
// as 16 voices hold (two waves, notes spread over four octaves). Time per eight-lane step tells
// the reader's own cost from what the rest of the voice adds.
#include <benchmark/benchmark.h>

#include "engine/NoiseWave.h"
#include "synth/engine/WaveBank.h"
#include "synth/engine/WaveUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// range(0): banks; range(1): 0 the copies rest at one position, 1 they ride one slow ramp
// across the frames, 2 as 1 on a set without interleaved frame pairs; range(2): 0 each run goes
// through the bank on its own, 1 the runs of a block go through it in one pass, as retuned runs
// (WaveBank::writeRetunedRuns, here with unchanged increments).
void BM_WaveBankRuns (benchmark::State& state)
{
    const int banks = (int) state.range (0);
    const int read = (int) state.range (1);
    const bool moving = read > 0;
    const bool onePass = state.range (2) == 1;
    SharedWaveTables waves[] = { noiseWave (1), noiseWave (2) };
    if (read == 2)
        for (auto& wave : waves)
        {
            auto plain = std::make_shared<WaveTableSet> (*wave);
            plain->generation = WaveTableSet::nextGeneration();
            wave = plain;
        }

    constexpr int copies = 8, block = 512, run = 16;
    std::vector<std::vector<WaveTableOsc>> oscillators ((size_t) banks, std::vector<WaveTableOsc> (copies));
    std::vector<WaveBank> bank ((size_t) banks);
    std::vector<BlendedFrames> mix ((size_t) banks, BlendedFrames (waveTableLength));
    for (int b = 0; b < banks; ++b)
        for (int k = 0; k < copies; ++k)
        {
            auto& osc = oscillators[(size_t) b][(size_t) k];
            osc.setTables (waves[b % 2]);
            const double hz = 165.0 * std::pow (2.0, (b / 2) * 3 / 12.0);
            osc.phaseIncrement = hz / 48000.0 * (1.0 + 0.002 * (k - 3.5));
            osc.selectTable();
            osc.phase = 0.11 * k;
            osc.position.reset (moving ? 48000 * 3600 : 0); // an hour: it never lands while measured
            osc.position.setCurrentAndTargetValue (0.3);
            if (moving)
                osc.position.setTargetValue (0.9);
        }

    std::vector<float> left (block), right (block);
    std::vector<WaveBank::RetunedRun> runs ((size_t) (block / run));
    for (auto _ : state)
    {
        for (int b = 0; b < banks; ++b)
        {
            auto& sum = bank[(size_t) b];
            std::vector<WaveTableOsc*> order;
            sum.clear();
            for (auto& osc : oscillators[(size_t) b])
            {
                sum.add (osc, 0.3f, 0.2f);
                order.push_back (&osc);
            }
            if (onePass)
            {
                // Every copy rides the first one's ramp; each run starts where the last left it.
                auto ramp = oscillators[(size_t) b][0].position;
                int count = 0;
                for (int at = 0; at < block; at += run)
                {
                    auto& r = runs[(size_t) count++];
                    std::copy (sum.increment, sum.increment + WaveBank::capacity, r.increment);
                    r.ramp = ramp;
                    r.left = left.data() + at;
                    r.right = right.data() + at;
                    r.n = run;
                    ramp.advance (run);
                }
                sum.writeRetunedRuns (runs.data(), count, &mix[(size_t) b]);
            }
            else
            {
                for (int at = 0; at < block; at += run)
                    sum.addRun (left.data() + at, right.data() + at, run, &mix[(size_t) b]);
            }
            sum.finish (order);
        }
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["ns_per_step"] = benchmark::Counter ((double) banks * block, benchmark::Counter::kIsIterationInvariantRate
                                                                                 | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (BM_WaveBankRuns)->ArgsProduct ({ { 1, 32 }, { 0, 1, 2 }, { 0, 1 } });
