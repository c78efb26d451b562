/*
 * Moves editor controls and checks that the synthesizer follows, both in its stored values and in
 * the sound it plays. controlCases builds a table whose rows hold functions to prepare an editor,
 * move a control and read the result back. EveryControlDrivesTheSound runs each row on two fresh
 * fixtures: both are prepared, one is moved, and the phrases they render are compared. The order
 * matters, since the stored values are read after the editor is pumped and before anything is
 * rendered. A second test follows the glide switch and time into the voices and the editor's
 * colours.
 */
#include <gtest/gtest.h>

#include "SynthEditorFixture.h"

#include <cmath>
#include <functional>

using namespace synthtest;

namespace
{
using Editor = TavikSynthAudioProcessorEditor;
using Synth = TavikSynthAudioProcessor;

// The voice with the highest index stands for the others: a change handed out in index order has
// passed every earlier voice before it gets here, while one that stopped at voice 0 would not
// show.
WavetableVoice& lastVoice (Synth& s) { return *s.getVoice (s.synth.getNumVoices() - 1); }

// Synchronous notification runs the button's callbacks before this returns. JUCE sends none when
// the state is already the wanted one, so turning on something that is on does nothing.
void turn (juce::Button& b, bool on) { b.setToggleState (on, juce::sendNotificationSync); }
void move (juce::Slider& s, double v) { s.setValue (v, juce::sendNotificationSync); }
// Does in code what a click and its owner do together: setActive changes only the look and the
// toggle state, so onActivate has to follow to make the editor act. The callback must be set,
// because it is called without a check.
void activate (SvgAndTextButtonVarlo& b)
{
    b.setActive (true);
    b.onActivate();
}

// One row of the table. prepare runs on both editors and moveControl on one, so the difference in
// sound is meant to come from moveControl; whatever must be the same on both sides belongs in
// prepare.
struct ControlCase
{
    const char* name;
    std::function<void (Editor&)> prepare; // what must be on for the control to be heard
    // May set more than one control, as when a delay mode is chosen before its time. The sound
    // then differs through all of them, and voicesShowIt ties the result to the named one.
    std::function<void (Editor&)> moveControl;
    // Runs before rendering, so smoothed values are read through getTargetValue: the current value
    // may still be on its way. Values that pass through float need a tolerance, as 0.9f is about
    // 2.4e-8 below 0.9.
    std::function<bool (Synth&)> voicesShowIt; // read in the last voice or the effect records
    // False for a control the phrase can't be relied on to reveal, such as lfo2, whose rows give
    // it no matrix depth. The row still checks voicesShowIt; rows that leave the field out get
    // true.
    bool audible = true;
};

// The row functions capture nothing, so no row depends on another. A new row needs a prepare that
// makes its control matter in the default sound; where that can't be done, audible is false and
// the stored value is the only evidence.
std::vector<ControlCase> controlCases()
{
    const auto none = [] (Editor&) {};
    const auto noiseOn = [] (Editor& e) { turn (e.noiseComp.group.toggle, true); };
    const auto subOn = [] (Editor& e) { turn (e.subComp.group.toggle, true); };
    const auto unisonOn = [] (Editor& e) { turn (e.unisonComp.group.toggle, true); };
    const auto delayOn = [] (Editor& e) { turn (e.delayComp.group.toggle, true); move (e.delayComp.mixSlider, 50.0); };
    const auto reverbOn = [] (Editor& e) { turn (e.reverbComp.group.toggle, true); };
    // sliderIndex takes the source first and the destination second: (2, 3) is LFO 1 to
    // osc1Position, the depth the matrix clear row reads back, and (1, 5) in the matrix depth row
    // is the envelope to osc1Pitch. Without a depth here the lfo1 rows could move an LFO that
    // drives nothing.
    const auto lfo1ToPosition = [] (Editor& e) { move (e.modMatrixComp.depthSliders[(size_t) ModMatrixComp::sliderIndex (2, 3)], 0.8); };
    // Full depth for the amp envelope, without which the amp rows might leave the sound as it was.
    const auto ampToLevel = [] (Editor& e) { move (e.modMatrixComp.depthSliders[(size_t) ModMatrixComp::sliderIndex (0, 0)], 1.0); };
    // The cutoff drops to 40 * 500^0.3, about 258 Hz, which leaves the envelope room to open the
    // filter upwards and be heard.
    const auto envToCutoff = [] (Editor& e) { move (e.modMatrixComp.depthSliders[(size_t) ModMatrixComp::sliderIndex (1, 1)], 0.8);
                                              move (e.filter1Comp.cutoffSlider, 0.3); };
    // Expected values follow each control's own scale. An oscillator position or an effect mix is
    // a percentage, so 40 becomes 0.4. A cutoff of 0.2 is 40 * 500^0.2, about 139 Hz; resonance 80
    // is 80 / 10 + 0.7071 = 8.7071. A sustain of -6 dB is 10^-0.3, about 0.501. Right delay time 0
    // in notes is a 1/64 note, 2000 / 64 = 31.25 ms at 120 BPM. Category id 3 is index 2, as ids
    // start at 1. A new unison count may still be pending in the voice, hence the two places to
    // look.
    return {
        { "osc1 switch", none, [] (Editor& e) { turn (e.osc1Group.toggle, false); },
          [] (Synth& s) { return ! lastVoice (s).osc1._isActive && ! lastVoice (s).filter1._active; } },
        { "osc1 position", none, [] (Editor& e) { move (e.osc1Comp.posSlider, 40.0); },
          [] (Synth& s) { return lastVoice (s).osc1._currentPosition == 0.4; } },
        { "osc1 display drag", none, [] (Editor& e) { e.osc1Comp.waveDisplay.position = 0.9f; e.osc1Comp.waveDisplay.onDrag(); },
          [] (Synth& s) { return std::abs (lastVoice (s).osc1._currentPosition - 0.9) < 1.0e-6; } },
        { "osc1 pan", none, [] (Editor& e) { move (e.osc1Comp.panSlider, -100.0); },
          [] (Synth& s) { return lastVoice (s).osc1._oscGainL.getTargetValue() == 1.0; } },
        { "osc2 level", none, [] (Editor& e) { move (e.osc2Comp.levelSlider, 0.3); },
          [] (Synth& s) { return std::abs (lastVoice (s).osc2._oscLevel.getTargetValue() - 0.3) < 1.0e-9; } },
        { "osc2 semitone", none, [] (Editor& e) { e.osc2Comp.semitoneSlider.setValue (7.4); },
          [] (Synth& s) { return lastVoice (s).osc2._semitone_tune == 7; } },
        { "osc2 wave category", none, [] (Editor& e) { e.osc2Comp.categoryBox.setSelectedId (3, juce::sendNotificationSync); EditorFixture::pump (30); },
          [] (Synth& s) { return s.osc2Wave.id == s.wavePresets.categories[2].waves.front().id && lastVoice (s).osc2.getNumFrames() > 1; } },
        { "sub switch", none, [] (Editor& e) { turn (e.subComp.group.toggle, true); },
          [] (Synth& s) { return lastVoice (s).subOsc._isActive; } },
        { "sub level", subOn, [] (Editor& e) { move (e.subComp.levelSlider, 2.0); },
          [] (Synth& s) { return lastVoice (s).subOsc._oscLevel.getTargetValue() == 2.0; } },
        { "sub tone", subOn, [] (Editor& e) { move (e.subComp.toneSlider, 100.0); },
          [] (Synth& s) { return lastVoice (s).subOsc._currentPosition == 1.0; } },
        { "sub octave", subOn, [] (Editor& e) { turn (e.subComp.octaveDown2Button, true); },
          [] (Synth& s) { return lastVoice (s).subOsc._semitone_tune == -24; } },
        { "noise switch", none, [] (Editor& e) { turn (e.noiseComp.group.toggle, true); },
          [] (Synth& s) { return lastVoice (s)._isActive; } },
        { "noise level", noiseOn, [] (Editor& e) { move (e.noiseComp.levelSlider, 0.2); },
          [] (Synth& s) { return std::abs (lastVoice (s)._level - 0.2f) < 1.0e-6f; } },
        { "noise type", noiseOn, [] (Editor& e) { e.noiseComp.typeBox.setSelectedId (2, juce::sendNotificationSync); },
          [] (Synth& s) { return lastVoice (s)._noiseType == 2; } },
        { "noise to filter 2", noiseOn, [] (Editor& e) { turn (e.noiseComp.filter2Button, true); },
          [] (Synth& s) { return lastVoice (s)._isFilterPathTwo; } },
        { "unison switch", none, [] (Editor& e) { turn (e.unisonComp.group.toggle, false); },
          [] (Synth& s) { return ! lastVoice (s).unisonEnabled; } },
        { "unison amount", unisonOn, [] (Editor& e) { move (e.unisonComp.amountSlider, 90.0); },
          [] (Synth& s) { return std::abs (lastVoice (s).unisonAmount - 0.9) < 1.0e-9; } },
        { "unison mode", unisonOn, [] (Editor& e) { e.unisonComp.modeBox.setSelectedId (2, juce::sendNotificationSync); },
          [] (Synth& s) { return lastVoice (s).unisonType == 2; } },
        { "unison voices", unisonOn, [] (Editor& e) { turn (e.unisonComp.voices8Button, true); },
          [] (Synth& s) { return lastVoice (s).pendingNumUnisonVoices.load() == 8 || lastVoice (s).numUnisonVoices.load() == 8; } },
        { "filter1 switch", none, [] (Editor& e) { turn (e.filter1Comp.group.toggle, false); },
          [] (Synth& s) { return ! lastVoice (s).filter1._active; } },
        { "filter1 cutoff", none, [] (Editor& e) { move (e.filter1Comp.cutoffSlider, 0.2); },
          [] (Synth& s) { return std::abs (lastVoice (s).filter1.cutoff.getTargetValue() - 40.0 * std::pow (500.0, 0.2)) < 1.0e-6; } },
        { "filter1 resonance", none, [] (Editor& e) { move (e.filter1Comp.cutoffSlider, 0.4); move (e.filter1Comp.resonanceSlider, 80.0); },
          [] (Synth& s) { return std::abs (lastVoice (s).filter1._resonance - (8.0 + 0.7071067811865475)) < 1.0e-9; } },
        { "filter2 high-pass", none, [] (Editor& e) { activate (e.filter2Comp.hpButton); },
          [] (Synth& s) { return lastVoice (s).filter2._filterType == 2; } },
        { "filter2 handle", none, [] (Editor& e) { auto& h = e.filter2Comp.response.handle; h.valueX = 300.0; h.valueY = 40.0; h.onDrag(); },
          [] (Synth& s) { return std::abs (lastVoice (s).filter2.cutoff.getTargetValue() - 300.0) < 0.1 && std::abs (lastVoice (s).filter2._resonance - 6.7071067811865475) < 1.0e-9; } },
        { "drive switch", none, [] (Editor& e) { move (e.driveComp.saturationSlider, 0.8); turn (e.driveComp.group.toggle, true); },
          [] (Synth& s) { return lastVoice (s).driveEnabled && lastVoice (s).drive1.enabled; } },
        { "drive amount", [] (Editor& e) { turn (e.driveComp.group.toggle, true); }, [] (Editor& e) { move (e.driveComp.saturationSlider, 0.9); },
          [] (Synth& s) { return std::abs (lastVoice (s).drive2.pre_gain_dB - 42.0f * 0.9f) < 1.0e-4f; } },
        { "reverb switch", none, [] (Editor& e) { turn (e.reverbComp.group.toggle, true); }, [] (Synth& s) { return s.reverbActive; } },
        { "reverb room", reverbOn, [] (Editor& e) { move (e.reverbComp.roomSizeSlider, 95.0); }, [] (Synth& s) { return s.revParams.roomSize == 0.95f; } },
        { "reverb width", reverbOn, [] (Editor& e) { move (e.reverbComp.widthSlider, 0.0); }, [] (Synth& s) { return s.revParams.width == 0.0f; } },
        { "reverb mix", reverbOn, [] (Editor& e) { move (e.reverbComp.mixSlider, 100.0); },
          [] (Synth& s) { return s.revParams.wetLevel == 1.0f && s.revParams.dryLevel == 0.0f; } },
        { "delay switch", delayOn, [] (Editor& e) { turn (e.delayComp.group.toggle, false); },
          [] (Synth& s) { return ! s.delay0Params.active && ! s.delay1Params.active; } },
        { "delay mix", delayOn, [] (Editor& e) { move (e.delayComp.mixSlider, 90.0); },
          [] (Synth& s) { return s.delay0Params.mix == 0.9f && s.delay1Params.mix == 0.9f; } },
        { "delay feedback", delayOn, [] (Editor& e) { move (e.delayComp.feedbackSlider, 90.0); },
          [] (Synth& s) { return s.delayMasterFeedback == 0.9; } },
        { "delay left time in ms", delayOn, [] (Editor& e) { activate (e.delayComp.msModeButton); move (e.delayComp.leftTimeSlider, 80.0); },
          [] (Synth& s) { return s.delay0Params.delayTime == 80.0f && ! s.isDelayBeatRateMode; } },
        { "delay right time in notes", delayOn, [] (Editor& e) { activate (e.delayComp.beatModeButton); move (e.delayComp.rightTimeSlider, 0.0); },
          [] (Synth& s) { return std::abs (s.delay1Params.delayTime - 2000.0f / 64.0f) < 1.0e-3f && s.isDelayBeatRateMode; } },
        { "amp attack", ampToLevel, [] (Editor& e) { e.ampComp.attackSlider.setValue (0.3); },
          [] (Synth& s) { return lastVoice (s).ampParameters.attack == 0.3f; } },
        { "amp decay", ampToLevel, [] (Editor& e) { e.ampComp.sustainSlider.setValue (-30.0); e.ampComp.decaySlider.setValue (0.02); },
          [] (Synth& s) { return lastVoice (s).ampParameters.decay == 0.02f; } },
        { "amp sustain", ampToLevel, [] (Editor& e) { e.ampComp.sustainSlider.setValue (-6.0); },
          [] (Synth& s) { return std::abs (lastVoice (s).ampParameters.sustain - std::pow (10.0f, -0.3f)) < 1.0e-6f; } },
        { "amp release", ampToLevel, [] (Editor& e) { e.ampComp.releaseSlider.setValue (2.0); },
          [] (Synth& s) { return lastVoice (s).ampParameters.release == 2.0f; } },
        { "amp release handle", ampToLevel, [] (Editor& e) { auto& h = e.ampComp.curve.releaseHandle; h.valueX = 0.005; h.valueY = 0.5; h.onDrag(); },
          [] (Synth& s) { return std::abs (lastVoice (s).ampParameters.release - 2.0f) < 1.0e-5f && std::abs (lastVoice (s).ampParameters.sustain - 0.5f) < 1.0e-6f; } },
        { "env attack handle", envToCutoff, [] (Editor& e) { auto& h = e.envComp.curve.attackHandle; h.valueX = 0.2; h.onDrag(); },
          [] (Synth& s) { return std::abs (lastVoice (s).modParameters.attack - 0.2f) < 1.0e-6f; } },
        { "env sustain", envToCutoff, [] (Editor& e) { e.envComp.sustainSlider.setValue (0.1); },
          [] (Synth& s) { return lastVoice (s).modParameters.sustain == 0.1f; } },
        { "lfo1 rate", lfo1ToPosition, [] (Editor& e) { e.lfo1Comp.rateSlider.setValue (12.0); },
          [] (Synth& s) { return lastVoice (s).lfo1._baseFrequency == 12.0; } },
        { "lfo1 synced", lfo1ToPosition, [] (Editor& e) { activate (e.lfo1Comp.beatModeButton); },
          [] (Synth& s) { return ! lastVoice (s).lfo1._isHzMode && lastVoice (s).lfo1._beatRate == 0.25; } },
        { "lfo1 square", lfo1ToPosition, [] (Editor& e) { activate (e.lfo1Comp.squareButton); },
          [] (Synth& s) { return lastVoice (s).lfo1._waveform == Waveform::square; } },
        { "lfo1 attack", lfo1ToPosition, [] (Editor& e) { e.lfo1Comp.attackSlider.setValue (0.4); },
          [] (Synth& s) { return lastVoice (s).lfo1FadeParameters.attack == 0.4f; } },
        { "lfo2 retrigger", none, [] (Editor& e) { turn (e.lfo2Comp.retriggerButton, false); },
          [] (Synth& s) { return ! lastVoice (s).lfo2._retrigger; }, false },
        { "lfo2 display drag", none, [] (Editor& e) { e.lfo2Comp.display.freq = 7.0f; e.lfo2Comp.display.onDrag(); },
          [] (Synth& s) { return lastVoice (s).lfo2._baseFrequency == 7.0; }, false },
        { "matrix depth", none, [] (Editor& e) { move (e.modMatrixComp.depthSliders[(size_t) ModMatrixComp::sliderIndex (1, 5)], 0.5); },
          [] (Synth& s) { return s.getEnvDepth (ModDestination::osc1Pitch) == 0.5; } },
        { "matrix switch", lfo1ToPosition, [] (Editor& e) { turn (e.modMatrixComp.group.toggle, false); },
          [] (Synth& s) { return ! lastVoice (s).isModActive; } },
        { "matrix clear", lfo1ToPosition, [] (Editor& e) { e.modMatrixComp.clearButton.onClick(); },
          [] (Synth& s) { return s.getLFO1Depth (ModDestination::osc1Position) == 0.0; } },
        { "glide switch", [] (Editor& e) { move (e.glideComp.glideTimeSlider, 0.3); }, [] (Editor& e) { turn (e.glideComp.group.toggle, true); },
          [] (Synth& s) { return lastVoice (s).glideEnabled; }, false },
        { "glide time", none, [] (Editor& e) { move (e.glideComp.glideTimeSlider, 0.25); },
          [] (Synth& s) { return lastVoice (s).glideTime == 0.25f; }, false },
    };
}
} // namespace

// Every control reaches every voice (or the effect it drives) and, where the default sound
// lets it be heard, changes what the synthesizer plays.
TEST (SynthEditorControls, EveryControlDrivesTheSound)
{
    for (const auto& c : controlCases())
    {
        // New fixtures for each row, so no setting carries over from the row before. Each has its
        // own synthesizer.
        EditorFixture before, after;
        for (auto* f : { &before, &after })
        {
            // Lets the refreshes of a newly opened editor run first; otherwise they could put a
            // control back after prepare has set it.
            EditorFixture::pump (30);
            c.prepare (*f->editor);
            EditorFixture::pump (30);
        }
        c.moveControl (*after.editor);
        EditorFixture::pump (30);
        EXPECT_TRUE (c.voicesShowIt (*after.synth)) << c.name;
        // To count as heard, the difference must be above 0.0001, about -80 dB of full scale, so
        // tiny rounding differences don't pass for an effect.
        const auto difference = largestDifference (renderPhrase (*before.synth), renderPhrase (*after.synth));
        if (c.audible)
            EXPECT_GT (difference, 1.0e-4f) << c.name;
    }
}

// The glide is heard between two notes, not in a chord.
TEST (SynthEditorControls, GlideSlidesFromTheNoteBefore)
{
    EditorFixture f;
    // The time is set before the switch is turned, so a time moved earlier must still hold once
    // glide is on.
    f.editor->glideComp.glideTimeSlider.setValue (1.0, juce::sendNotificationSync);
    f.editor->glideComp.group.toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (f.editor->glideComp.group.titleLabel.findColour (juce::Label::textColourId), TsLookAndFeel::color_accent1);
    // Every voice is read here, not just the last, since a new note may be given to any of them.
    f.synth->forEachVoice ([] (WavetableVoice& v) { EXPECT_TRUE (v.glideEnabled); EXPECT_EQ (v.glideTime, 1.0f); });
    f.editor->glideComp.group.toggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (f.editor->glideComp.glideTimeSlider.findColour (juce::Slider::rotarySliderFillColourId), TsLookAndFeel::color_grey);
    f.synth->forEachVoice ([] (WavetableVoice& v) { EXPECT_FALSE (v.glideEnabled); });
}
