#include <gtest/gtest.h>

#include "SynthEditorFixture.h"

#include <cmath>

using namespace synthtest;

namespace
{
void selectCategoryAndPump (OscComp& osc, int category)
{
    osc.categoryBox.setSelectedId (category, juce::sendNotificationSync);
    EditorFixture::pump (40);
}
} // namespace

// The arrows step categories by the arrow pressed: in a category of one wave the next arrow
// goes forward, not back.
TEST (SynthEditorFaults, CategoryStepsFollowTheArrow)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& osc = e.osc1Comp;
    auto& presets = e.wavePresets;
    const int last = (int) presets.categories.size();
    ASSERT_GE (last, 3);

    // Next on the last wave of category 2: category 3, its first wave.
    selectCategoryAndPump (osc, 2);
    osc.waveList.comboBox.setSelectedItemIndex (osc.waveList.comboBox.getNumItems() - 1, juce::sendNotificationSync);
    EditorFixture::pump (40);
    osc.waveList.onOutOfRange (osc.waveList.comboBox.getSelectedItemIndex());
    EditorFixture::pump (40);
    EXPECT_EQ (osc.categoryBox.getSelectedId(), 3);
    EXPECT_EQ (f.synth->osc1Wave.id, presets.categories[2].waves.front().id);

    // Previous on the first wave of category 3: category 2, its last wave.
    osc.waveList.onOutOfRange (osc.waveList.comboBox.getSelectedItemIndex() - 1);
    EditorFixture::pump (40);
    EXPECT_EQ (osc.categoryBox.getSelectedId(), 2);
    EXPECT_EQ (f.synth->osc1Wave.id, presets.categories[1].waves.back().id);

    // A list of one wave: the next arrow passes the selected index 0 and must step forward.
    osc.waveList.comboBox.clear (juce::dontSendNotification);
    osc.waveList.addItem (presets.categories[1].waves.front().name, presets.categories[1].waves.front().id);
    osc.waveList.comboBox.setSelectedItemIndex (0, juce::dontSendNotification);
    osc.waveList.onOutOfRange (0);
    EditorFixture::pump (40);
    EXPECT_EQ (osc.categoryBox.getSelectedId(), 3);

    // The ends of the catalogue go nowhere.
    selectCategoryAndPump (osc, last);
    osc.waveList.comboBox.setSelectedItemIndex (osc.waveList.comboBox.getNumItems() - 1, juce::sendNotificationSync);
    osc.waveList.onOutOfRange (osc.waveList.comboBox.getSelectedItemIndex());
    EditorFixture::pump (40);
    EXPECT_EQ (osc.categoryBox.getSelectedId(), last);
    selectCategoryAndPump (osc, 1);
    osc.waveList.onOutOfRange (-1);
    EditorFixture::pump (40);
    EXPECT_EQ (osc.categoryBox.getSelectedId(), 1);
}

// Switching the delay to milliseconds shows the times the lines play, which stay as they are.
TEST (SynthEditorFaults, MillisecondModeShowsWhatTheLinesPlay)
{
    EditorFixture f;
    auto& d = f.editor->delayComp;
    d.beatModeButton.setActive (true);
    d.beatModeButton.onActivate();
    EditorFixture::pump (40);
    const float quarter = f.synth->delay0Params.delayTime;
    EXPECT_NEAR (quarter, 500.0f, 1.0e-3f); // a quarter note at 120 BPM
    EXPECT_EQ (d.leftTimeSlider.getTextFromValue (d.leftTimeSlider.getValue()), "1/4");

    d.msModeButton.setActive (true);
    d.msModeButton.onActivate();
    EditorFixture::pump (40);
    EXPECT_EQ (f.synth->delay0Params.delayTime, quarter);
    EXPECT_EQ (d.leftTimeSlider.getValue(), std::round (quarter));
    EXPECT_EQ (d.leftTimeSlider.getTextFromValue (1500.0), "1.50 s");
    EXPECT_EQ (d.leftTimeSlider.getTextFromValue (999.0), "999 ms");
}

// With the tempo at 0 the tempo-mode delay keeps its time instead of an endless one.
TEST (SynthEditorFaults, AZeroTempoLeavesTheDelayTimesFinite)
{
    EditorFixture f;
    f.synth->withStateLock ([&] { f.synth->currentBpm = 0.0; });
    auto& d = f.editor->delayComp;
    d.beatModeButton.setActive (true);
    d.beatModeButton.onActivate();
    EditorFixture::pump (40);
    d.leftTimeSlider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_TRUE (std::isfinite (f.synth->delay0Params.delayTime));
    EXPECT_TRUE (std::isfinite (f.synth->delay0Params.feedback));
    EXPECT_TRUE (std::isfinite (f.editor->getLFOBeatRate (2)));
    const auto out = render (*f.synth, 512, midiOf ({ juce::MidiMessage::noteOn (1, 60, 1.0f) }));
    EXPECT_TRUE (allFinite (out));
}

// Randomising an LFO shows the shape it chose on that shape's button.
TEST (SynthEditorFaults, RandomisedLfoShowsItsShape)
{
    EditorFixture f;
    for (int round = 0; round < 12; ++round)
    {
        f.editor->randomizeLFO (2);
        const auto shape = f.synth->getVoice (0)->lfo2._waveform;
        SvgAndTextButtonVarlo* buttons[] = { &f.editor->lfo2Comp.sineButton, &f.editor->lfo2Comp.triangleButton,
                                             &f.editor->lfo2Comp.squareButton, &f.editor->lfo2Comp.sawButton };
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (buttons[i]->isActive(), i == (int) shape) << round;
        const double rate = f.synth->getVoice (15)->lfo2._baseFrequency;
        EXPECT_TRUE (rate >= 0.1 && rate <= 20.0) << rate;
    }
    const auto before = f.synth->getVoice (0)->lfo1._baseFrequency;
    f.editor->randomizeLFO (3);
    EXPECT_EQ (f.synth->getVoice (0)->lfo1._baseFrequency, before);
}

// The editor's own presets: saved into a folder it creates, listed under the number of the
// file, and every listed one loads (the first included).
TEST (SynthEditorFaults, EditorPresetsSaveWhereTheyLoadFrom)
{
    EditorFixture f;
    const juce::TemporaryFile folder;
    f.editor->presetFiles = EditorPresetFiles (folder.getFile().getChildFile ("Wavetables"));
    auto& box = f.editor->headerComp.presetComp.presetBox;

    f.synth->setGlideTime (0.75f);
    f.editor->headerComp.presetComp.saveButton.onClick();
    f.synth->setGlideTime (1.25f);
    f.editor->headerComp.presetComp.saveButton.onClick();
    ASSERT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemText (0), "Preset1");
    EXPECT_TRUE (f.editor->presetFiles.fileFor (1).existsAsFile());

    box.setSelectedId (box.getItemId (0), juce::sendNotificationSync);
    EditorFixture::pump (40);
    EXPECT_EQ (f.synth->getVoice (9)->glideTime, 0.75f);
    EXPECT_EQ (f.editor->glideComp.glideTimeSlider.getValue(), 0.75);

    // A failed save lists nothing.
    ASSERT_TRUE (folder.getFile().getChildFile ("blocked").replaceWithText ("a file"));
    f.editor->presetFiles = EditorPresetFiles (folder.getFile().getChildFile ("blocked/Wavetables"));
    f.editor->headerComp.presetComp.saveButton.onClick();
    EXPECT_EQ (box.getNumItems(), 2);
    folder.getFile().deleteRecursively();
}
