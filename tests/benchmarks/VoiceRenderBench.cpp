// Render cost of the voice engine per second of audio at 48 kHz in 512-sample blocks.
#include <benchmark/benchmark.h>

#include "synth/engine/KvDelayLine.h"
#include "synth/engine/KvReverb.h"
#include "synth/engine/WaveUtils.h"
#include "benchmarks/AllocationCounter.h"
#include "tests/engine/RenderFixture.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// A 32-frame wave whose harmonics change from frame to frame.
SharedWaveTables makeMorphingWave()
{
    std::vector<float> samples ((size_t) arbitraryWaveFrames * waveTableLength);
    for (int frame = 0; frame < arbitraryWaveFrames; ++frame)
        for (int i = 0; i < waveTableLength; ++i)
        {
            const double t = juce::MathConstants<double>::twoPi * i / waveTableLength;
            double x = 0;
            for (int h = 1; h <= 1 + frame; ++h)
                x += std::sin (h * t + frame * 0.1) / h;
            samples[(size_t) (frame * waveTableLength + i)] = (float) (0.5 * x);
        }
    return makeArbitraryWaveTables (samples.data(), waveTableLength);
}

// Renders one second per iteration and reports how many seconds of audio one second of CPU
// renders, and the allocations made while rendering.
template <typename Render>
void runSeconds (benchmark::State& state, Render&& renderBlock)
{
    juce::AudioBuffer<float> buffer (2, block);
    const int blocksPerSecond = (int) std::ceil (rate / block);
    renderBlock (buffer); // warm up: the first block may settle crossfades
    const auto allocationsBefore = tavikbench::allocationCount();
    for (auto _ : state)
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            renderBlock (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    const auto allocations = (double) (tavikbench::allocationCount() - allocationsBefore);
    state.counters["realtime"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["allocations"] = allocations;
}

void BM_OneVoiceDefaultSound (benchmark::State& state)
{
    RenderFixture f (rate, block);
    juce::MidiBuffer midi = RenderFixture::noteOn (69);
    runSeconds (state, [&] (juce::AudioBuffer<float>& buffer)
                {
                    f.renderBlock (buffer, midi);
                    midi.clear();
                });
}

// The worst case; with sweep, LFO 1 also moves both oscillators' table positions, so that
// every copy reads a moving frame pair.
void renderWorstCase (benchmark::State& state, bool sweep)
{
    RenderFixture f (rate, block);
    const auto wave = makeMorphingWave();
    f.forEachVoice ([&] (WavetableVoice& v)
                    {
                        for (auto* osc : { &v.osc1, &v.osc2 })
                        {
                            osc->setTables (wave);
                            osc->_currentPosition = 0.5;
                            osc->position.setCurrentAndTargetValue (0.5);
                        }
                        v.setNumUnisonVoices (8);
                        v.setUnisonActive (true);
                        v.filter1._active = v.filter2._active = true;
                        v.filter2._filterType = bandPass;
                        v.driveEnabled = true;
                        v.drive1.setDrive (0.5f);
                        v.drive2.setDrive (0.5f);
                        if (sweep)
                        {
                            v.lfo1.setFrequency (2.0);
                            v.lfo1.findLink (v.osc1.positionTarget)->setAmount (0.4);
                            v.lfo1.findLink (v.osc2.positionTarget)->setAmount (0.4);
                        }
                    });
    juce::AudioBuffer<float> settle (2, block);
    f.renderBlock (settle, {}); // silent voices take over their 8 copies
    f.forEachVoice ([&] (WavetableVoice& v)
                    {
                        for (auto* copies : { &v.unisonOsc1, &v.unisonOsc2 })
                            for (auto& copy : *copies)
                                copy.setTables (wave);
                    });

    auto delay0 = std::make_unique<KvDelayLine>();
    auto delay1 = std::make_unique<KvDelayLine>();
    delay0->prepare (rate);
    delay1->prepare (rate);
    juce::KvReverb reverb;
    reverb.setSampleRate (rate);

    juce::MidiBuffer midi;
    for (int i = 0; i < RenderFixture::numVoices; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 3 * i, 1.0f), 0);

    runSeconds (state, [&] (juce::AudioBuffer<float>& buffer)
                {
                    f.renderBlock (buffer, midi);
                    midi.clear();
                    auto* left = buffer.getWritePointer (0);
                    auto* right = buffer.getWritePointer (1);
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                    {
                        left[i] = delay0->processSample (left[i]);
                        right[i] = delay1->processSample (right[i]);
                    }
                    reverb.processStereo (left, right, buffer.getNumSamples());
                });
}

// 16 notes of the default sound with a sustain of 0, held on after their decay: the blocks a
// held pluck costs once it is silent.
void BM_SixteenHeldNotesAfterDecay (benchmark::State& state)
{
    RenderFixture f (rate, block);
    f.forEachVoice ([] (WavetableVoice& v) { v.ampParameters.sustain = 0.0f; });
    juce::MidiBuffer midi;
    for (int i = 0; i < RenderFixture::numVoices; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 3 * i, 1.0f), 0);
    juce::AudioBuffer<float> buffer (2, block);
    f.renderBlock (buffer, midi);
    for (int b = 0; b < (int) rate / block; ++b) // a second: decayed, and the filters emptied
        f.renderBlock (buffer, {});
    runSeconds (state, [&] (juce::AudioBuffer<float>& out) { f.renderBlock (out, {}); });
    state.counters["held"] = f.activeVoices();
}

void BM_SixteenVoicesWorstCase (benchmark::State& state) { renderWorstCase (state, false); }
void BM_SixteenVoicesWorstCaseSweep (benchmark::State& state) { renderWorstCase (state, true); }
} // namespace

BENCHMARK (BM_OneVoiceDefaultSound)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SixteenHeldNotesAfterDecay)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SixteenVoicesWorstCase)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SixteenVoicesWorstCaseSweep)->Unit (benchmark::kMillisecond);
