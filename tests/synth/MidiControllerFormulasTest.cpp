/*
 * Sends real controller messages through a complete synthesizer and checks the value each one
 * leaves behind against a formula written out separately here. Every entry of the allCases table
 * joins a parameter with the editor section it must refresh, a reader for the resulting state and
 * the expected formula. The main test walks the table on one shared synthesizer: assign, render,
 * compare, then deliver the queued refreshes to FormulaListener. Since the state carries over from
 * case to case, the order of the table matters to a formula that depends on another parameter. The
 * second test pins chosen end points and both feedback modes.
 */
#include <gtest/gtest.h>

#include "SynthTestSupport.h"

#include <functional>

using namespace synthtest;

namespace
{
// Turns each callback back into the slot it belongs to, in call order, so that a refresh of the
// wrong section, a missing one or a repeated one all give a different list.
struct FormulaListener final : Listener
{
    std::vector<RefreshSlot> calls;
    void updateAllParameters() override { calls.push_back (RefreshSlot::allParameters); }
    void updateFilter1() override { calls.push_back (RefreshSlot::filter1); }
    void updateFilter2() override { calls.push_back (RefreshSlot::filter2); }
    void updateOsc1Pan() override { calls.push_back (RefreshSlot::osc1Pan); }
    void updateOsc1Level() override { calls.push_back (RefreshSlot::osc1Level); }
    void updateOsc1Pos() override { calls.push_back (RefreshSlot::osc1Pos); }
    void updateOsc2Pan() override { calls.push_back (RefreshSlot::osc2Pan); }
    void updateOsc2Level() override { calls.push_back (RefreshSlot::osc2Level); }
    void updateOsc2Pos() override { calls.push_back (RefreshSlot::osc2Pos); }
    void updateAmpADSR() override { calls.push_back (RefreshSlot::ampADSR); }
    void updateEnvADSR() override { calls.push_back (RefreshSlot::envADSR); }
    void updateLFO1() override { calls.push_back (RefreshSlot::lfo1); }
    void updateLFO2() override { calls.push_back (RefreshSlot::lfo2); }
    void updateDelay() override { calls.push_back (RefreshSlot::delay); }
    void updateReverb() override { calls.push_back (RefreshSlot::reverb); }
    void updateDrive() override { calls.push_back (RefreshSlot::drive); }
    void updateGlide() override { calls.push_back (RefreshSlot::glide); }
    void updateUnison() override { calls.push_back (RefreshSlot::unison); }
    void updateNoise() override { calls.push_back (RefreshSlot::noise); }
    void updateSubOsc() override { calls.push_back (RefreshSlot::subOsc); }
};

using Synth = TavikSynthAudioProcessor;
using Reader = std::function<double (Synth&)>;
using Formula = std::function<double (double v, Synth&)>;

// The last voice shows that a value reached every voice, not just voice 0.
WavetableVoice& last (Synth& s) { return *s.getVoice (15); }

// Spreads the range evenly by ratio: 0 gives 0.001, 0.5 gives 0.1 and 1 gives 10. The cast to
// float and back rounds to single precision before the comparison.
double envTime (double v) { return (double) (float) (std::pow (10000.0, v) * 0.001); }
double panGainLeft (double v) { return 1.0 - (((double) (float) (v * 200.0 - 100.0)) / 100.0 + 1.0) * 0.5; }

// One row of the table. A row is evaluated after the controller message has been rendered.
struct FormulaCase
{
    SynthParameter parameter;
    RefreshSlot refresh;
    Reader read;
    // Takes the synthesizer as well as v, because the feedback formula needs the delay time in
    // force at that moment.
    Formula expected;
};

// Some readers add two values so that one number covers both places a parameter must reach.
// osc1Level, for example, sums the main oscillator and the first unison oscillator and expects 4v
// in total; if either were left behind, the sum would be wrong. reverbMix subtracts instead, so
// wet and dry have to move in opposite directions.
std::vector<FormulaCase> allCases()
{
    using P = SynthParameter;
    using R = RefreshSlot;
    // The cutoff formula runs from 40 at v = 0 to 40 * 500 = 20000 at v = 1, and controller value
    // 64 lands near 917. The lfo1Rate reader turns a phase increment back into a rate with 48000 /
    // 16, so it fits only a synthesizer prepared at 48000 Hz. The delay0Time row ends on value 127
    // and leaves 2000 ms, so delayFeedback later sees the exponent 2000 * 120 / 60000 = 4; moving
    // the rows changes the numbers it tests.
    return {
        { P::filter1Cutoff, R::filter1, [] (Synth& s) { return last (s).filter1.cutoff.getTargetValue(); },
          [] (double v, Synth&) { return 40.0 * std::pow (500.0, v); } },
        { P::filter1Resonance, R::filter1, [] (Synth& s) { return last (s).filter1._resonance; },
          [] (double v, Synth&) { return (double) (float) (v * 100.0) / 10.0 + 1.0 / std::sqrt (2.0); } },
        { P::filter2Cutoff, R::filter2, [] (Synth& s) { return last (s).filter2.cutoff.getTargetValue(); },
          [] (double v, Synth&) { return 40.0 * std::pow (500.0, v); } },
        { P::filter2Resonance, R::filter2, [] (Synth& s) { return last (s).filter2._resonance; },
          [] (double v, Synth&) { return (double) (float) (v * 100.0) / 10.0 + 1.0 / std::sqrt (2.0); } },
        { P::osc1Position, R::osc1Pos, [] (Synth& s) { return last (s).unisonOsc1.back().position.getTargetValue() + last (s).osc1._currentPosition; },
          [] (double v, Synth&) { return 2.0 * v; } },
        { P::osc1Pan, R::osc1Pan, [] (Synth& s) { return last (s).osc1._oscGainL.getTargetValue(); },
          [] (double v, Synth&) { return panGainLeft (v); } },
        { P::osc1Level, R::osc1Level, [] (Synth& s) { return last (s).osc1._oscLevel.getTargetValue() + last (s).unisonOsc1[0]._oscLevel.getTargetValue(); },
          [] (double v, Synth&) { return 4.0 * v; } },
        { P::osc2Position, R::osc2Pos, [] (Synth& s) { return last (s).osc2.position.getTargetValue() + last (s).osc2._currentPosition; },
          [] (double v, Synth&) { return 2.0 * v; } },
        { P::osc2Pan, R::osc2Pan, [] (Synth& s) { return last (s).osc2._oscGainL.getTargetValue(); },
          [] (double v, Synth&) { return panGainLeft (v); } },
        { P::osc2Level, R::osc2Level, [] (Synth& s) { return last (s).osc2._oscLevel.getTargetValue() + last (s).unisonOsc2[1]._oscLevel.getTargetValue(); },
          [] (double v, Synth&) { return 4.0 * v; } },
        { P::ampAttack, R::ampADSR, [] (Synth& s) { return last (s).ampParameters.attack; }, [] (double v, Synth&) { return envTime (v); } },
        { P::ampDecay, R::ampADSR, [] (Synth& s) { return last (s).ampParameters.decay; }, [] (double v, Synth&) { return envTime (v); } },
        { P::ampSustain, R::ampADSR, [] (Synth& s) { return last (s).ampParameters.sustain; },
          [] (double v, Synth&) { return v <= 0.001 ? 0.0 : v; } },
        { P::ampRelease, R::ampADSR, [] (Synth& s) { return last (s).ampParameters.release; }, [] (double v, Synth&) { return envTime (v); } },
        { P::envAttack, R::envADSR, [] (Synth& s) { return last (s).modParameters.attack; }, [] (double v, Synth&) { return envTime (v); } },
        { P::envDecay, R::envADSR, [] (Synth& s) { return last (s).modParameters.decay; }, [] (double v, Synth&) { return envTime (v); } },
        { P::envSustain, R::envADSR, [] (Synth& s) { return last (s).modParameters.sustain; }, [] (double v, Synth&) { return v; } },
        { P::envRelease, R::envADSR, [] (Synth& s) { return last (s).modParameters.release; }, [] (double v, Synth&) { return envTime (v); } },
        { P::lfo1Rate, R::lfo1, [] (Synth& s) { return last (s).lfo1.phaseIncrement * 48000.0 / 16.0; },
          [] (double v, Synth&) { return 29.9 * v + 0.1; } },
        { P::lfo2Rate, R::lfo2, [] (Synth& s) { return last (s).lfo2._baseFrequency; },
          [] (double v, Synth&) { return 29.9 * v + 0.1; } },
        { P::delay0Time, R::delay, [] (Synth& s) { return s.delay0Params.delayTime; },
          [] (double v, Synth&) { return (double) (float) (1995.0 * v + 5.0); } },
        { P::delay1Time, R::delay, [] (Synth& s) { return s.delay1Params.delayTime; },
          [] (double v, Synth&) { return (double) (float) (1995.0 * v + 5.0); } },
        // Beat-rate mode (the default) at 120 BPM: a decay per quarter note.
        { P::delayFeedback, R::delay, [] (Synth& s) { return s.delay0Params.feedback + s.delayMasterFeedback; },
          [] (double v, Synth& s) { return (double) (float) std::pow (v, s.delay0Params.delayTime * 120.0 / 60000.0) + v; } },
        { P::delayMix, R::delay, [] (Synth& s) { return s.delay0Params.mix + s.delay1Params.mix; },
          [] (double v, Synth&) { return 2.0 * v; } },
        { P::reverbRoomSize, R::reverb, [] (Synth& s) { return s.revParams.roomSize; }, [] (double v, Synth&) { return v; } },
        { P::reverbWidth, R::reverb, [] (Synth& s) { return s.revParams.width; }, [] (double v, Synth&) { return v; } },
        { P::reverbMix, R::reverb, [] (Synth& s) { return s.revParams.wetLevel - s.revParams.dryLevel; },
          [] (double v, Synth&) { return v - (1.0 - v); } },
        { P::drive, R::drive, [] (Synth& s) { return last (s).drive2.pre_gain_dB; }, [] (double v, Synth&) { return 42.0 * v; } },
        { P::glideTime, R::glide, [] (Synth& s) { return last (s).glideTime; },
          [] (double v, Synth&) { return (double) (1.999f * (float) v + 0.001f); } },
        { P::subLevel, R::subOsc, [] (Synth& s) { return last (s).subOsc._oscLevel.getTargetValue(); }, [] (double v, Synth&) { return 2.0 * v; } },
        { P::subPosition, R::subOsc, [] (Synth& s) { return last (s).subOsc.position.getTargetValue() + last (s).subOsc._currentPosition; },
          [] (double v, Synth&) { return 2.0 * v; } },
        { P::noiseLevel, R::noise, [] (Synth& s) { return last (s)._level; }, [] (double v, Synth&) { return 2.0 * v; } },
        { P::unisonAmount, R::unison, [] (Synth& s) { return last (s).unisonAmount; }, [] (double v, Synth&) { return v; } },
    };
}
} // namespace

TEST (MidiControllerFormulas, EveryParameterAtZeroMiddleAndFullScaleRefreshesItsSection)
{
    auto synth = makeSynth (48000.0, 512);
    FormulaListener editor;
    synth->listener = &editor;

    const auto cases = allCases();
    // Catches a row dropped from the table, which the loop alone would pass over in silence.
    ASSERT_EQ (cases.size(), 33u);
    for (const auto& c : cases)
    {
        // Each parameter gets a controller of its own, so the assignments left from earlier cases
        // do not react to the message of the current one.
        const int controller = static_cast<int> (c.parameter); // controller k drives parameter k
        synth->assignController (controller, c.parameter);
        for (int value : { 0, 64, 127 })
        {
            SCOPED_TRACE ("parameter " + juce::String (controller) + ", value " + juce::String (value));
            // Drops the refresh recorded for the previous value; otherwise the exact comparison
            // below would see both.
            editor.calls.clear();
            render (*synth, 64, midiOf ({ juce::MidiMessage::controllerEvent (3, controller, value) }));
            // Divides in float first, the form in which the callbacks receive the value, and only
            // then widens it.
            const double v = (double) ((float) value / 127.0f);
            // Must follow the render, since the formula may read state from the synthesizer.
            const double expected = c.expected (v, *synth);
            // The tolerance is absolute up to 1 and relative above it: a gain may be off by
            // 0.000001, a cutoff of 20000 by 0.02.
            EXPECT_NEAR (c.read (*synth), expected, 1.0e-6 * std::max (1.0, std::abs (expected)));
            // Refreshes wait in the queue until this call hands them to the listener. The
            // comparison then demands the one expected slot exactly once, for each of the three
            // values.
            synth->refreshQueue.deliverPending();
            EXPECT_EQ (editor.calls, std::vector<RefreshSlot> { c.refresh });
        }
    }
    // The editor is declared after the synthesizer and so is destroyed first; without this line
    // the synthesizer would be left holding a dangling pointer.
    synth->listener = nullptr;
}

TEST (MidiControllerFormulas, EdgeValuesNamedByTheMap)
{
    auto synth = makeSynth (48000.0, 512);
    synth->assignController (74, SynthParameter::filter1Cutoff);
    synth->assignController (74, SynthParameter::filter2Cutoff);
    synth->assignController (10, SynthParameter::osc1Pan);
    synth->assignController (13, SynthParameter::ampSustain);

    render (*synth, 32, midiOf ({ juce::MidiMessage::controllerEvent (1, 74, 127), juce::MidiMessage::controllerEvent (1, 10, 0),
                                  juce::MidiMessage::controllerEvent (1, 13, 1) }));
    auto& v = *synth->getVoice (0);
    EXPECT_NEAR (v.filter1.cutoff.getTargetValue(), 20000.0, 1.0e-6);
    EXPECT_NEAR (v.filter2.cutoff.getTargetValue(), 20000.0, 1.0e-6); // one controller, both cutoffs
    EXPECT_EQ (v.osc1.pan, -100.0);
    EXPECT_EQ (v.osc1._oscGainL.getTargetValue(), 1.0);
    EXPECT_EQ (v.osc1._oscGainR.getTargetValue(), 0.0);
    // 1 / 127 is about 0.0079, so of all controller values only 0 falls under the threshold and is
    // forced to zero.
    EXPECT_FLOAT_EQ (v.ampParameters.sustain, 1.0f / 127.0f); // above the 0.001 threshold

    // Beat-rate feedback: 0.5 at 120 BPM on a 250 ms line is 0.5^0.5.
    synth->delay0Params.delayTime = 250.0f;
    synth->assignController (30, SynthParameter::delayFeedback);
    // Calls the callback directly because no controller value gives exactly 0.5: 63 gives about
    // 0.496 and 64 about 0.504. At 120 BPM a quarter note lasts 500 ms, so 250 ms is half a beat.
    synth->midiCCManager.callbacks[(size_t) SynthParameter::delayFeedback - 1] (0.5f);
    EXPECT_NEAR (synth->delay0Params.feedback, std::sqrt (0.5), 1.0e-6);
    // Outside beat-rate mode the value is used as it stands, whatever the length of the line.
    synth->isDelayBeatRateMode = false;
    synth->midiCCManager.callbacks[(size_t) SynthParameter::delayFeedback - 1] (0.5f);
    EXPECT_FLOAT_EQ (synth->delay0Params.feedback, 0.5f);
}
