/*
 * Checks that the editor's controls follow the synthesizer when it changes by other means than the
 * editor. A table pairs each refresh slot with a change and a test of the controls, and the first
 * test calls the listener slot for each row itself. The second lets a controller message in a
 * rendered block post the refresh, and the third refreshes everything at once. Each test pumps the
 * message loop before it reads the controls, because refreshes may arrive asynchronously.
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

// One row of the table. The change is applied to the synthesizer first, then the slot is called,
// and then the predicate reads the controls.
struct RefreshCase
{
    RefreshSlot slot;
    std::function<void (Synth&)> change;       // the synthesizer changes without the editor
    std::function<bool (Editor&)> controlShowsIt;
};

// Builds the rows without needing a synthesizer or an editor: the lambdas capture nothing and
// receive both as arguments, so each row can run on a fresh pair.
std::vector<RefreshCase> refreshCases()
{
    using R = RefreshSlot;
    // The expected numbers are in the controls' units, which often differ from the synthesizer's.
    // Position 0.25 shows as 25, and sustain 0.5 shows as 20 * log10 (0.5), about -6.02. A cutoff
    // of 40 * 500^0.5, about 894, sits at 0.5 on its slider. The cutoff and sustain pass through a
    // logarithm, so they are compared with a tolerance. Rows that make several changes check that
    // one slot updates all the controls they name.
    return {
        { R::osc1Pan, [] (Synth& s) { s.setOscPan (1, -40.0); }, [] (Editor& e) { return std::abs (e.osc1Comp.panSlider.getValue() + 40.0) < 1.0e-9; } },
        { R::osc2Pan, [] (Synth& s) { s.setOscPan (2, 20.0); }, [] (Editor& e) { return std::abs (e.osc2Comp.panSlider.getValue() - 20.0) < 1.0e-9; } },
        { R::osc1Level, [] (Synth& s) { s.setOscLevel (1, 0.5); }, [] (Editor& e) { return e.osc1Comp.levelSlider.getValue() == 0.5; } },
        { R::osc2Level, [] (Synth& s) { s.setOscLevel (2, 1.5); }, [] (Editor& e) { return e.osc2Comp.levelSlider.getValue() == 1.5; } },
        { R::osc1Pos, [] (Synth& s) { s.setOscPosition (1, 0.25); }, [] (Editor& e) { return e.osc1Comp.posSlider.getValue() == 25.0; } },
        { R::osc2Pos, [] (Synth& s) { s.setOscPosition (2, 0.75); }, [] (Editor& e) { return e.osc2Comp.posSlider.getValue() == 75.0; } },
        { R::subOsc, [] (Synth& s) { s.setSubActive (true); s.setSubLevel (0.5); s.setSubSemitone (-12); },
          [] (Editor& e) { return e.subComp.group.toggle.getToggleState() && e.subComp.levelSlider.getValue() == 0.5 && e.subComp.octaveDown1Button.getToggleState(); } },
        { R::noise, [] (Synth& s) { s.setNoiseActive (true); s.setNoiseType (2); s.setNoiseToFilter (2, true); },
          [] (Editor& e) { return e.noiseComp.group.toggle.getToggleState() && e.noiseComp.typeBox.getSelectedId() == 2 && e.noiseComp.filter2Button.getToggleState(); } },
        { R::unison, [] (Synth& s) { s.setUnisonAmount (0.6); s.setNumUnisonVoices (6); },
          [] (Editor& e) { return e.unisonComp.amountSlider.getValue() == 60.0 && e.unisonComp.voices6Button.getToggleState(); } },
        { R::filter1, [] (Synth& s) { s.setFilterCutoff (1, 40.0 * std::pow (500.0, 0.5)); s.setFilter1Res (38.0); s.setFilterType (1, 2); },
          [] (Editor& e) { return std::abs (e.filter1Comp.cutoffSlider.getValue() - 0.5) < 1.0e-4 && e.filter1Comp.resonanceSlider.getValue() == 38.0 && e.filter1Comp.hpButton.isActive(); } },
        { R::filter2, [] (Synth& s) { s.setFilterActive (2, false); },
          [] (Editor& e) { return ! e.filter2Comp.group.toggle.getToggleState() && e.filter2Comp.group.titleLabel.getText() == "OFF"; } },
        { R::drive, [] (Synth& s) { s.setDrive (0.4f); s.setDriveActive (true); },
          [] (Editor& e) { return std::abs (e.driveComp.saturationSlider.getValue() - 0.4) < 1.0e-6 && e.driveComp.group.toggle.getToggleState(); } },
        { R::reverb, [] (Synth& s) { s.setReverbRoomSize (0.3f); s.setReverbMix (0.7f); s.setReverbActive (true); },
          [] (Editor& e) { return e.reverbComp.roomSizeSlider.getValue() == 30.0 && e.reverbComp.mixSlider.getValue() == 70.0 && e.reverbComp.group.toggle.getToggleState(); } },
        { R::delay, [] (Synth& s) { s.setDelayBeatRateMode (false); s.setDelayTime (0, 300.0f); s.setDelayMix (0.25f); },
          [] (Editor& e) { return e.delayComp.leftTimeSlider.getValue() == 300.0 && e.delayComp.mixSlider.getValue() == 25.0 && e.delayComp.msModeButton.getToggleState(); } },
        { R::ampADSR, [] (Synth& s) { s.setAmpEnvelope (EnvelopeStage::attack, 0.5f); s.setAmpEnvelope (EnvelopeStage::sustain, 0.5f); },
          [] (Editor& e) { return e.ampComp.attackSlider.value == 0.5 && std::abs (e.ampComp.sustainSlider.value - 20.0 * std::log10 (0.5)) < 1.0e-5; } },
        { R::envADSR, [] (Synth& s) { s.setModEnvelope (EnvelopeStage::release, 3.0f); },
          [] (Editor& e) { return e.envComp.releaseSlider.value == 3.0; } },
        { R::lfo1, [] (Synth& s) { s.setLfoFrequency (1, 2.5); s.setLfoWaveform (1, Waveform::saw); },
          [] (Editor& e) { return e.lfo1Comp.rateSlider.value == 2.5 && e.lfo1Comp.rateSlider.label.getText() == "2.5 Hz" && e.lfo1Comp.sawButton.isActive(); } },
        { R::lfo2, [] (Synth& s) { s.setLfoHzMode (2, false); s.setLfoBeatRate (2, 0.25); },
          [] (Editor& e) { return e.lfo2Comp.rateSlider.value == 0.25 && e.lfo2Comp.rateSlider.label.getText() == "1/4" && e.lfo2Comp.rateSlider.inverted; } },
        { R::glide, [] (Synth& s) { s.setGlideTime (0.5f); s.setGlideActive (true); },
          [] (Editor& e) { return e.glideComp.glideTimeSlider.getValue() == 0.5 && e.glideComp.group.toggle.getToggleState(); } },
    };
}
} // namespace

// Each refresh slot shows what the synthesizer holds; the write-back keeps the sound.
TEST (SynthEditorRefresh, EverySlotShowsTheSynthesizersState)
{
    for (const auto& c : refreshCases())
    {
        // A new synthesizer and editor for each row, so that no row can pass on what an earlier
        // one set.
        EditorFixture f;
        // Lets whatever opening the editor has queued run first, so that it does not mix with the
        // change made next.
        EditorFixture::pump (30);
        c.change (*f.synth);
        // Calls the slot on the editor directly, so this test does not depend on the synthesizer
        // posting the refresh.
        callListenerSlot (*f.editor, c.slot);
        EditorFixture::pump (30);
        // On failure the slot's number tells which row it was; the remaining rows still run.
        EXPECT_TRUE (c.controlShowsIt (*f.editor)) << (int) c.slot;
    }
}

TEST (SynthEditorRefresh, AControllerMoveReachesTheControlThroughThePostedRefresh)
{
    EditorFixture f;
    f.synth->assignController (21, SynthParameter::osc1Level);
    // The highest controller value, 127, stands for the top of the level range, which is 2.0 on
    // the slider checked below.
    render (*f.synth, 512, midiOf ({ juce::MidiMessage::controllerEvent (1, 21, 127) }));
    // Nothing here calls the editor; the value gets there only if the rendered block posted a
    // refresh and the message loop delivers it.
    EditorFixture::pump (50);
    EXPECT_EQ (f.editor->osc1Comp.levelSlider.getValue(), 2.0);
}

TEST (SynthEditorRefresh, AllParametersFollowAProgramAndReloadNoWaveTwice)
{
    EditorFixture f;
    // These three changes go straight to the synthesizer, so the controls can show them only
    // through the refresh below.
    f.synth->setOsc1WaveFile (f.synth->wavePresets.getWave ("Yaz"));
    f.synth->editLFO2Depth (ModDestination::filter2Cutoff, -0.37);
    f.synth->setModActive (false);
    // Taken after the wave is set and before the refresh, so that any rebuild caused by showing
    // the wave would show up as a difference.
    const auto tablesBefore = f.synth->getVoice (0)->osc1.getTables();
    f.editor->updateAllParameters();
    EditorFixture::pump (50);

    // The list shows the wave that plays, and showing it built nothing again.
    const auto yaz = f.synth->wavePresets.getWave ("Yaz");
    EXPECT_EQ (f.editor->osc1Comp.waveList.comboBox.getSelectedId(), yaz.id);
    EXPECT_EQ (f.editor->osc1Comp.categoryBox.getSelectedId(), f.synth->wavePresets.getCategoryId (yaz.id));
    // Selecting an entry in the list could set the wave again; equal tables show that the refresh
    // did not.
    EXPECT_EQ (f.synth->getVoice (0)->osc1.getTables(), tablesBefore);
    EXPECT_EQ (f.editor->osc1Comp.waveDisplay.frames.size(), 16u);
    // Row 3, column 2 is where the LFO 2 depth for the filter 2 cutoff is expected, and the
    // negative sign must survive.
    EXPECT_NEAR (f.editor->modMatrixComp.depthSliders[(size_t) ModMatrixComp::sliderIndex (3, 2)].getValue(), -0.37, 1.0e-9);
    EXPECT_FALSE (f.editor->modMatrixComp.group.toggle.getToggleState());
}
