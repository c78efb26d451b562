// What a host hears as "the plug-in's state changed" (its project becomes unsaved): every
// change the user makes in the window, and nothing the host itself causes.
#include <gtest/gtest.h>

#include "ShellEditorTestSupport.h"
#include "shell/StateChangeNotice.h"
#include "shell/editor/ToolBar.h"
#include "shell/events/Events.h"
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"
#include "tools/common/UnsavedMarkCounter.h"

#include <cmath>
#include <functional>
#include <thread>

using namespace shelleditortest;

namespace
{
// Long enough for a held-back notice to be told and the coalescing to end.
void settleNotices() { pump (StateChangeNotice::intervalMs + 100); }

// The tests attach their UnsavedMarkCounter only after this is built, so what opening and
// preparing the instance sets off is not counted.
struct InstanceWithWindow : OpenWindow
{
    InstanceWithWindow()
    {
        processor.prepareToPlay (44100.0, 512);
        settleNotices();
    }

    // The cast to a reference throws std::bad_cast if the window holds another kind of editor, so
    // a test fails there instead of going on with a null pointer.
    TavikSynthAudioProcessorEditor& synthEditor() { return dynamic_cast<TavikSynthAudioProcessorEditor&> (*body().getSynthEditor()); }
    TavikSynthAudioProcessor& synth() { return *controller().getSynth(); }
    ToolBar& toolBar() { return *body().getToolBar(); }

    // Runs one block on the calling thread: the message thread in most cases, a separate one for
    // MIDI learn. processBlock takes its MIDI buffer by non-const reference, hence the copy of the
    // caller's events.
    void play (const juce::MidiBuffer& midi)
    {
        // As long as the block announced to prepareToPlay; a longer one would break that promise.
        juce::AudioBuffer<float> audio (2, 512);
        auto copy = midi;
        processor.processBlock (audio, copy);
    }
};

juce::MidiBuffer controllerEvent (int cc, int value)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::controllerEvent (1, cc, value), 0);
    return m;
}
} // namespace

// The cases share one instance and run in order, so each starts from the state the previous ones
// left. Each must produce exactly one notice, however many values the action touches inside.
TEST (UnsavedMark, EachUserActionInTheWindowTellsTheHost)
{
    struct Case
    {
        const char* action;
        std::function<void (InstanceWithWindow&)> run;
    };
    // A value set here must differ from the one the control already has, because a JUCE slider or
    // combo box sends no notification for an unchanged value. The envelope knob uses the default
    // asynchronous notification, which arrives while settleNotices() pumps.
    const Case cases[] = {
        { "filter knob", [] (InstanceWithWindow& i) { i.synthEditor().filter1Comp.cutoffSlider.setValue (0.3, juce::sendNotificationSync); } },
        { "envelope knob", [] (InstanceWithWindow& i) { i.synthEditor().ampComp.attackSlider.setValue (0.8); } },
        { "matrix cell", [] (InstanceWithWindow& i) { i.synthEditor().modMatrixComp.depthSliders[5].setValue (0.4, juce::sendNotificationSync); } },
        { "wave choice", [] (InstanceWithWindow& i) {
              // Picks an item that is not selected: index 1 if index 0 is selected, otherwise
              // index 0. That takes at least two items. A failed ASSERT leaves only this lambda,
              // and the loop then still checks the count.
              auto& box = i.synthEditor().osc1Comp.waveList.comboBox;
              ASSERT_GT (box.getNumItems(), 1);
              const int other = box.getItemId (box.getSelectedItemIndex() == 0 ? 1 : 0);
              box.setSelectedId (other, juce::sendNotificationSync);
              EXPECT_EQ (i.synth().getOsc1WaveId(), other);
          } },
        { "lfo shape", [] (InstanceWithWindow& i) { i.synthEditor().lfo1Comp.squareButton.onActivate(); } },
        { "lfo retrigger", [] (InstanceWithWindow& i) { i.synthEditor().lfo1Comp.retriggerButton.triggerClick(); } },
        { "controller assigned", [] (InstanceWithWindow& i) { i.synthEditor().filter1Comp.cutoffSlider.onAssignCC (30); } },
        { "midi learn", [] (InstanceWithWindow& i) {
              i.synthEditor().filter1Comp.resonanceSlider.onLearn();
              // Learning ends in the audio block, on the host's audio thread.
              std::thread audio ([&i] { i.play (controllerEvent (21, 64)); });
              // The join makes sure the block is over before the assignment is read. The message
              // thread is blocked meanwhile, so the block must not wait for it.
              audio.join();
              EXPECT_EQ (i.synth().getCCList (SynthParameter::filter1Resonance), std::vector<int> { 21 });
          } },
        { "master volume", [] (InstanceWithWindow& i) { i.toolBar().volumeSlider.slider.setValue (0.3, juce::sendNotificationSync); } },
        { "mute", [] (InstanceWithWindow& i) { i.controller().getEventHandler()->triggerEvent<TransportBarEvent> (audioBypass, 1.0, juce::String()); } },
        { "next preset", [] (InstanceWithWindow& i) { i.toolBar().presetSelector.nextButton.onClick(); } },
        { "preset chosen in the browser", [] (InstanceWithWindow& i) {
              i.controller().getEventHandler()->triggerEvent<PresetEvent> ((int) selectPreset, 2);
          } },
    };

    InstanceWithWindow instance;
    UnsavedMarkCounter host (instance.processor);
    for (const auto& c : cases)
    {
        host.count = 0;
        c.run (instance);
        // Waiting out the interval also keeps this case's notice from merging with the next one's,
        // which would spoil both counts.
        settleNotices();
        EXPECT_EQ (host.count, 1) << c.action;
    }
    // Matters most for the learn case, whose change begins on another thread.
    EXPECT_TRUE (host.onMessageThread);
}

TEST (UnsavedMark, PresetRequestsThatChangeNothingTellNothing)
{
    InstanceWithWindow instance;
    UnsavedMarkCounter host (instance.processor);
    auto* bus = instance.controller().getEventHandler();
    bus->triggerEvent<PresetEvent> ((int) showPresetBrowser);
    // No preset has this id, so the delete and the rename below find nothing to change.
    bus->triggerEvent<PresetEvent> ((int) deletePreset, 100000, juce::String(), "No such preset", "User");
    bus->triggerEvent<PresetEvent> ((int) renamePreset, 100000, "Another name", "No such preset", "User");
    settleNotices();
    EXPECT_EQ (host.count, 0);
}

TEST (UnsavedMark, ADragOfManyStepsTellsTheHostABoundedNumberOfTimes)
{
    InstanceWithWindow instance;
    UnsavedMarkCounter host (instance.processor);
    auto& handle = instance.synthEditor().filter1Comp.response.handle;
    const auto press = juce::Point<int> (10, 10);
    const auto drag = juce::ModifierKeys::leftButtonModifier;
    handle.mouseDown (mouseAt (handle, press, drag));
    // Read after the press, so that the inequality checked at the end is owed to the moves and not
    // to the press.
    const double before = instance.synth().getFilterSettings (1).cutoff;
    for (int step = 1; step <= 60; ++step)
    {
        // The offset runs from 1 to 29 and back to 0, twice. The short pump after each move lets
        // timers fire in mid-drag; without it all the steps would fall into one burst and the
        // limit would not be tested.
        handle.mouseDrag (mouseAt (handle, press + juce::Point<int> (step % 30, 0), drag, 1, press));
        pump (5);
    }
    handle.mouseUp (mouseAt (handle, press, drag));
    settleNotices();
    EXPECT_NE (instance.synth().getFilterSettings (1).cutoff, before);
    // The first step is told at once, the rest at most once per interval.
    EXPECT_GE (host.count, 1);
    // 60 steps of 5 ms make 300 ms. With an interval of 100 ms, for example, the limit would be 2
    // + 3 = 5; the 2 leaves room for the immediate first notice and a held-back last one.
    EXPECT_LE (host.count, 2 + 60 * 5 / StateChangeNotice::intervalMs);
}

TEST (UnsavedMark, WhatTheHostCausesTellsItNothing)
{
    // Saved by a separate instance, gone before the one under test is built, so that its values
    // reach the window only through setStateInformation.
    juce::MemoryBlock project;
    {
        TavikStudioAudioProcessor other;
        auto& synth = *other.mainController->getSynth();
        synth.setFilterCutoff (1, 318.0);
        synth.setAmpEnvelope (EnvelopeStage::attack, 1.5f);
        synth.assignController (22, SynthParameter::filter1Cutoff);
        synth.assignController (23, SynthParameter::ampAttack); // its controls write back whatever they show
        other.mainController->plugin.mute = true;
        other.getStateInformation (project);
    }

    InstanceWithWindow instance;
    UnsavedMarkCounter host (instance.processor);

    // The window is open while the state is restored, so a control that reported its own refresh
    // as an edit would show up in the count.
    instance.processor.setStateInformation (project.getData(), (int) project.getSize());
    settleNotices();
    // Proves that the project really was loaded; without that, a count of zero would mean nothing.
    ASSERT_NEAR (instance.synth().getFilterSettings (1).cutoff, 318.0, 0.5);
    EXPECT_EQ (host.count, 0) << "restored project";

    // The track's controllers move the sound, and the window follows it.
    host.count = 0;
    // The restored project ties controller 22 to the filter cutoff and 23 to the amp attack.
    // Pumping between the values lets the controls follow each one, which is when a write-back
    // could pass for an edit.
    for (int value : { 10, 70, 120 })
    {
        instance.play (controllerEvent (22, value));
        instance.play (controllerEvent (23, value));
        pump (20);
    }
    settleNotices();
    // The cutoff follows the controller exponentially, from 40 at 0 to 20000 at 127. The last
    // value played, 120, gives 40 * 500^(120/127), about 14199.
    EXPECT_NEAR (instance.synth().getFilterSettings (1).cutoff, 40.0 * std::pow (500.0, 120.0 / 127.0), 1.0);
    EXPECT_EQ (host.count, 0) << "played controllers";

    host.count = 0;
    juce::MidiBuffer change;
    change.addEvent (juce::MidiMessage::programChange (1, 3), 0);
    instance.play (change);
    settleNotices();
    EXPECT_EQ (host.count, 0) << "played program change";
}
