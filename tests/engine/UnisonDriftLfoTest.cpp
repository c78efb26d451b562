/*
 * Holds a drift oscillator to exact equality with two yardsticks: the framework's own sine
 * oscillator, and its own single-step path against its batch path. In each test both sides receive
 * the same calls in the same order and advance once per step, so a single skipped or extra step
 * would shift every later comparison.
 */
#include <gtest/gtest.h>

#include "synth/engine/UnisonDriftLfo.h"

// Step for step the framework's table oscillator, through prepares, retunes and resets.
TEST (UnisonDriftLfo, StepsExactlyAsTheFrameworkTableOscillator)
{
    UnisonDriftLfo lfo;
    juce::dsp::Oscillator<double> reference ([] (double x) { return std::sin (x); }, 128);
    lfo.setFrequency (0.17, true);
    reference.setFrequency (0.17, true);
    // The same two objects go through all three rates, so state carried across a prepare is
    // compared too. The 0.29 target set in the first pass is still there when the next begins.
    for (const double rate : { 48000.0 / 16.0, 44100.0 / 16.0, 192000.0 / 16.0 })
    {
        const juce::dsp::ProcessSpec spec { rate, 512, 1 };
        lfo.prepare (spec);
        reference.prepare (spec);
        for (int i = 0; i < 5000; ++i)
        {
            if (i == 1200)
            {
                lfo.setFrequency (0.29);
                reference.setFrequency (0.29);
            }
            if (i == 4000)
            {
                lfo.reset();
                reference.reset();
            }
            ASSERT_EQ (lfo.processSample (0.0), reference.processSample (0.0)) << rate << " " << i;
        }
    }
}

// Eight sines stepped together as one by one, through a retune of some of them mid-way.
TEST (UnisonDriftLfo, SteppingEachTogetherMatchesSteppingOneByOne)
{
    constexpr int n = 8;
    UnisonDriftLfo together[n], oneByOne[n];
    const juce::dsp::ProcessSpec spec { 48000.0 / 16.0, 512, 1 };
    for (int k = 0; k < n; ++k)
        for (auto* lfo : { &together[k], &oneByOne[k] })
        {
            lfo->prepare (spec);
            lfo->setFrequency (0.1 + 0.05 * k, true);
        }
    for (int i = 0; i < 3000; ++i)
    {
        // Sines 0, 3 and 6 head for 0.9, 0.6 and 0.3 while the others keep their rates, so one
        // batch mixes retuned and steady sines.
        if (i == 700)
            for (int k = 0; k < n; k += 3)
            {
                together[k].setFrequency (0.9 - 0.1 * k);
                oneByOne[k].setFrequency (0.9 - 0.1 * k);
            }
        double values[n];
        UnisonDriftLfo::stepEach (together, n, values);
        for (int k = 0; k < n; ++k)
            ASSERT_EQ (values[k], oneByOne[k].processSample (0.0)) << "step " << i << " sine " << k;
    }
}
