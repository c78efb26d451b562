#include <gtest/gtest.h>

#include "SynthEditorFixture.h"
#include "shell/presets/Presets.h"

#include <atomic>
#include <thread>

using namespace synthtest;

TEST (SynthEditorLifecycle, TheEditorIsTheOneListenerAndLeavesANewerOneAlone)
{
    auto synth = makeSynth();
    std::unique_ptr<juce::AudioProcessorEditor> first (synth->createEditor());
    EXPECT_EQ (synth->listener, dynamic_cast<Listener*> (first.get()));
    std::unique_ptr<juce::AudioProcessorEditor> second (synth->createEditor());
    first.reset();
    EXPECT_EQ (synth->listener, dynamic_cast<Listener*> (second.get()));
    second.reset();
    EXPECT_EQ (synth->listener, nullptr);
    // A refresh posted earlier finds no listener.
    synth->updateFilter1GUI();
    synth->refreshQueue.deliverPending();
}

namespace
{
// Numbers may come back through a control as the nearest double of a stored float;
// anything more is a change of the sound.
void expectSameSettings (const juce::XmlElement& a, const juce::XmlElement& b)
{
    ASSERT_EQ (a.getTagName(), b.getTagName());
    ASSERT_EQ (a.getNumAttributes(), b.getNumAttributes()) << a.getTagName();
    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto name = a.getAttributeName (i);
        const auto x = a.getAttributeValue (i), y = b.getStringAttribute (name);
        const auto isNumber = x.containsOnly ("-0123456789.e") && x.isNotEmpty();
        if (isNumber)
            EXPECT_NEAR (x.getDoubleValue(), y.getDoubleValue(), 1.0e-6 * std::max (1.0, std::abs (x.getDoubleValue())))
                << a.getTagName() << " " << name;
        else
            EXPECT_EQ (x, y) << a.getTagName() << " " << name;
    }
    ASSERT_EQ (a.getNumChildElements(), b.getNumChildElements()) << a.getTagName();
    for (int i = 0; i < a.getNumChildElements(); ++i)
        expectSameSettings (*a.getChildElement (i), *b.getChildElement (i));
}
} // namespace

// Opening the window shows the sound; it changes nothing of it, for presets that set
// everything away from the starting positions of the controls.
TEST (SynthEditorLifecycle, OpeningTheEditorChangesNoSetting)
{
    const Presets catalogue (true);
    int index = 0, checked = 0;
    for (auto& preset : catalogue.presets)
    {
        if (preset.dataSize == 0 || index++ % 12 != 0)
            continue;
        SCOPED_TRACE (preset.name);
        auto synth = makeSynth();
        ASSERT_TRUE (synth->setState (preset.data, (int) preset.dataSize, false));
        juce::MemoryBlock before, after;
        synth->getStateInformation (before);
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (synth->createEditor());
            EditorFixture::pump (30);
            synth->getStateInformation (after);
        }
        synth->refreshQueue.deliverPending();
        const auto xmlBefore = juce::AudioProcessor::getXmlFromBinary (before.getData(), (int) before.getSize());
        const auto xmlAfter = juce::AudioProcessor::getXmlFromBinary (after.getData(), (int) after.getSize());
        ASSERT_TRUE (xmlBefore != nullptr && xmlAfter != nullptr);
        expectSameSettings (*xmlBefore, *xmlAfter);
        ++checked;
    }
    EXPECT_GT (checked, 5);
}

// The host renders while its window opens and closes twenty times: nothing crashes, no
// listener is left behind (the leak detectors and the sanitizers check the rest).
TEST (SynthEditorLifecycle, OpenAndCloseTwentyTimesWhileRendering)
{
    auto synth = makeSynth (48000.0, 256);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int step = 0; ! stop.load(); ++step)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + step % 24, 0.8f), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, step % 128), 5);
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (step + 7) % 24), 100);
            synth->processBlock (buffer, midi);
            ++blocks;
        }
    });
    synth->assignController (20, SynthParameter::filter1Cutoff);

    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (synth->createEditor());
        EXPECT_EQ (synth->listener, dynamic_cast<Listener*> (editor.get()));
        EditorFixture::pump (10);
        editor.reset();
        EXPECT_EQ (synth->listener, nullptr);
    }
    EditorFixture::pump (10);
    stop = true;
    audio.join();
    synth->refreshQueue.deliverPending();
    EXPECT_GT (blocks.load(), 0);
}
