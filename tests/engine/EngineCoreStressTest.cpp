/*
 * Runs four render threads and one writer thread at once, checking that every oscillator output
 * stays finite and that the four oscillators end up with equal tables. Each renderer builds its
 * own LFO and oscillator, publishes the LFO through an atomic pointer and then renders. The writer
 * keeps changing depths through those pointers until the renderers have been joined.
 */
#include <gtest/gtest.h>

#include "synth/engine/KvLFO.h"
#include "synth/engine/KvOsc.h"
#include "synth/engine/WaveUtils.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// Voices on several threads take the shared Classic set at once (its first use builds it),
// while another thread keeps changing modulation depths that the renders read.
TEST (EngineCoreStress, SharedTablesAndDepthWritesAcrossThreads)
{
    constexpr int renderers = 4;
    std::vector<std::unique_ptr<KvLFO>> lfos (renderers);
    std::vector<std::unique_ptr<KvOsc>> oscs (renderers);
    std::atomic<KvLFO*> published[renderers] {};
    std::atomic<int> ready { 0 };
    std::atomic<bool> stop { false };
    std::atomic<bool> allFinite { true };

    std::vector<std::thread> threads;
    for (int t = 0; t < renderers; ++t)
        threads.emplace_back ([&, t] {
            ready.fetch_add (1);
            // Spins until all 4 renderers and the writer have arrived, so that the renderers build
            // their oscillators as close together as possible.
            while (ready.load() < renderers + 1) {}
            lfos[(size_t) t] = std::make_unique<KvLFO>();
            oscs[(size_t) t] = std::make_unique<KvOsc>();
            auto& lfo = *lfos[(size_t) t];
            auto& osc = *oscs[(size_t) t];
            fillSineAndSaw (osc, waveTableLength);
            lfo.addTarget (osc.pitchTarget);
            lfo.setSampleRate (3000.0);
            lfo.setFrequency (5.0 + t);
            // Stored only after addTarget, since the writer indexes targets[0]. This release pairs
            // with the writer's acquire, so a non-null pointer comes with a filled target list.
            published[t].store (&lfo, std::memory_order_release);
            osc.prepare (48000.0);
            osc.setIncrement (440.0 / 48000.0);
            juce::KvADSR fade;
            fade.setParameters ({ 0.0f, 0.0f, 1.0f, 1.0f });
            fade.noteOn();
            for (int i = 0; i < 20000; ++i)
            {
                // One control tick per 16 samples: 48000 / 16 = 3000, the rate given to the LFO.
                if (i % 16 == 0)
                {
                    lfo.tick (fade);
                    osc.applyModulation();
                    lfo.applyModulation();
                }
                osc.advance();
                if (! std::isfinite (osc.GetOutput()))
                    allFinite = false;
            }
        });

    std::thread writer ([&] {
        ready.fetch_add (1);
        while (ready.load() < renderers + 1) {}
        double depth = 0.0;
        while (! stop.load())
        {
            for (auto& p : published)
                if (auto* l = p.load (std::memory_order_acquire))
                    l->targets[0].setAmount (depth);
            depth = depth > 1.0 ? 0.0 : depth + 0.01;
            std::this_thread::yield();
        }
    });

    for (auto& t : threads)
        t.join();
    // Set only after the renderers are joined, so depth writes go on for as long as any of them
    // renders.
    stop = true;
    writer.join();

    EXPECT_TRUE (allFinite.load());
    for (int t = 1; t < renderers; ++t)
        EXPECT_EQ (oscs[(size_t) t]->getTables(), oscs[0]->getTables());
}
