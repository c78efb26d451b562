// MIDI learn from a control's menu to the audio block: the controller message in the very
// next block is learned (the learning message itself drives nothing; the next one does),
// whatever happens in between on the message thread (another menu open, an editor refresh).
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/SynthEditorFixture.h"

#include <gtest/gtest.h>

using namespace synthtest;
using namespace controltest;

namespace
{
juce::MidiBuffer controller (int cc, int value)
{
    return midiOf ({ juce::MidiMessage::controllerEvent (1, cc, value) });
}
} // namespace

TEST (SynthEditorMidiLearn, LearnChosenInTheMenuLearnsTheControllerOfTheNextBlock)
{
    EditorFixture f;
    auto& synth = *f.synth;
    {
        MenuRecorder recorder (MidiControlComp::learnId);
        f.editor->reverbComp.mixSlider.showMidiCCMenu();
    }
    const float before = synth.revParams.wetLevel;
    // No message-loop turn between the menu closing and the block.
    render (synth, 512, controller (7, 127));
    EXPECT_EQ (synth.getCCList (SynthParameter::reverbMix), (std::vector<int> { 7 }));
    EXPECT_FLOAT_EQ (synth.revParams.wetLevel, before); // the learning message drives nothing
    EXPECT_FALSE (synth.midiCCManager.isLearning.load());

    render (synth, 512, controller (7, 127));
    EXPECT_FLOAT_EQ (synth.revParams.wetLevel, 1.0f);
    render (synth, 512, controller (7, 0));
    EXPECT_FLOAT_EQ (synth.revParams.wetLevel, 0.0f);
}

TEST (SynthEditorMidiLearn, LearningStaysArmedWhileAnotherMenuIsOpenAndAcrossRefreshes)
{
    EditorFixture f;
    auto& synth = *f.synth;
    {
        MenuRecorder recorder (MidiControlComp::learnId);
        f.editor->glideComp.glideTimeSlider.showMidiCCMenu();
    }
    f.editor->updateAllParameters();
    EditorFixture::pump();

    // The drive control's menu is open (and then dismissed) while the controller arrives.
    MenuRecorder recorder (0);
    recorder.beforeChoosing = [&] { render (synth, 512, controller (20, 127)); };
    f.editor->driveComp.saturationSlider.showMidiCCMenu();

    EXPECT_EQ (synth.getCCList (SynthParameter::glideTime), (std::vector<int> { 20 }));
    EXPECT_TRUE (synth.getCCList (SynthParameter::drive).empty());
    render (synth, 512, controller (20, 127));
    EXPECT_FLOAT_EQ (synth.getVoice (0)->glideTime, 2.0f);
}
