#include <gtest/gtest.h>

#include "SynthEditorFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace synthtest;

namespace
{
// Every slider, switch and list of the open editor, found by walking its components, so a
// control added later is swept too. Plain buttons (save, randomise, clear) are left alone:
// they act on files and on the whole sound rather than on one setting.
struct EditorControls
{
    std::vector<juce::Slider*> sliders;
    std::vector<juce::Button*> switches;
    std::vector<juce::ComboBox*> lists;

    explicit EditorControls (juce::Component& root) { collect (root); }

    void collect (juce::Component& c)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&c))
            sliders.push_back (slider);
        else if (auto* button = dynamic_cast<juce::Button*> (&c); button != nullptr && button->getClickingTogglesState())
            switches.push_back (button);
        else if (auto* list = dynamic_cast<juce::ComboBox*> (&c))
            lists.push_back (list);
        for (auto* child : c.getChildren())
            collect (*child);
    }

    void sweep (int round)
    {
        const double x = (double) ((round * 7) % 11) / 10.0;
        for (auto* s : sliders)
            s->setValue (s->getMinimum() + x * (s->getMaximum() - s->getMinimum()), juce::sendNotificationSync);
        for (size_t i = 0; i < switches.size(); ++i)
            if ((i + (size_t) round) % 3 == 0)
                switches[i]->setToggleState (! switches[i]->getToggleState(), juce::sendNotificationSync);
        for (auto* list : lists)
            if (list->getNumItems() > 0)
                list->setSelectedItemIndex (round % list->getNumItems(), juce::sendNotificationSync);
    }
};
} // namespace

// The message thread moves every control of the open editor while blocks render on one thread
// and a state load repeats on another; the editor's refreshes run in between. Under
// ThreadSanitizer this reports nothing: the editor reaches the voices only through the
// synthesizer's locked operations. The output stays finite.
TEST (SynthEditorControlsStress, EveryControlWhileBlocksRenderAndAStateLoads)
{
    EditorFixture f;
    EditorFixture::pump (30);
    auto& synth = *f.synth;
    TempoPlayHead playHead;
    playHead.bpm = 97.0;
    synth.setPlayHead (&playHead);

    juce::MemoryBlock stateA, stateB;
    synth.getStateInformation (stateA);
    EditorControls controls (*f.editor);
    ASSERT_GT (controls.sliders.size(), 40u);
    ASSERT_GT (controls.switches.size(), 10u);
    controls.sweep (5);
    EditorFixture::pump (30);
    synth.getStateInformation (stateB);

    std::atomic<bool> stop { false }, finite { true };
    std::atomic<int> blocks { 0 }, loads { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int step = 0; ! stop.load() || blocks.load() < 50; ++step)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + step % 24, 0.8f), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (step + 12) % 24), 100);
            buffer.clear();
            synth.processBlock (buffer, midi);
            if (! allFinite (buffer))
                finite = false;
            ++blocks;
            // A host leaves time between blocks; without it the render holds the lock
            // almost always and the message thread's operations queue behind it.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });
    std::thread loader ([&] {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& state = i % 2 == 0 ? stateA : stateB;
            synth.setStateInformation (state.getData(), (int) state.getSize());
            ++loads;
            juce::Thread::sleep (2);
        }
    });

    for (int round = 0; round < 12; ++round)
    {
        controls.sweep (round);
        EditorFixture::pump (5);
    }
    while (loads.load() < 3)
        juce::Thread::sleep (1);
    stop = true;
    audio.join();
    loader.join();
    EditorFixture::pump (30);
    synth.setPlayHead (nullptr);

    EXPECT_TRUE (finite.load());
    EXPECT_GE (blocks.load(), 50);
}
