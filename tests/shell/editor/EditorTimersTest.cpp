// Nothing ticks while no window shows: every timer of the window, the body and the
// synthesizer's editor stops when the window closes or the editor is hidden, and starts again
// when it shows. Needs an X display for a real window (ctest runs it under xvfb-run).
#include <gtest/gtest.h>

#include "ShellEditorTestSupport.h"
#include "WindowTestSupport.h"
#include "synth/TavikSynthAudioProcessor.h"

#include <vector>

using namespace shelleditortest;
using namespace windowtest;

namespace
{
// Every running timer in the component tree below `root`, root included, by class name.
std::vector<std::string> runningTimers (juce::Component& root)
{
    std::vector<std::string> running;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        if (auto* timer = dynamic_cast<juce::Timer*> (&c); timer != nullptr && timer->isTimerRunning())
            running.push_back (typeid (c).name());
        for (auto* child : c.getChildren())
            walk (*child);
    };
    walk (root);
    return running;
}

int countOf (const std::vector<std::string>& names, const char* part)
{
    int n = 0;
    for (auto& name : names)
        n += name.find (part) != std::string::npos ? 1 : 0;
    return n;
}

// Voluntary switches so far of this process's thread named `name` (-1 when there is none).
long wakeupsOfThread (const juce::String& name)
{
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        const auto task = entry.getFile();
        if (task.getChildFile ("comm").loadFileAsString().trim() != name)
            continue;
        for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
            if (line.startsWith ("voluntary_ctxt_switches:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }
    return -1;
}

struct Window
{
    explicit Window (TavikStudioAudioProcessor& p) : editor (p.createEditorIfNeeded())
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpUntil ([this] { return editor->isShowing(); });
        pump (100);
    }
    ~Window()
    {
        editor->removeFromDesktop();
        editor.reset();
        pump (50);
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

TEST (EditorTimersInAWindow, NothingTicksWhileTheWindowIsNotShowingAndTheDisplaysPollWhileItShows)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ignoreXErrors();

    TavikStudioAudioProcessor processor;
    juce::SharedResourcePointer<juce::TooltipWindow> ours; // counts the process's references

    for (int round = 0; round < 2; ++round)
    {
        {
            Window w (processor);
            auto& window = dynamic_cast<TavikStudioAudioProcessorEditor&> (*w.editor);
            // The body is built, and the synthesizer's editor shown, a few turns of the loop later.
            pumpUntil ([&] { return countOf (runningTimers (window), "FiltRespComp") == 2; });
            ASSERT_NE (window.getMasterEditor(), nullptr);
            const auto running = runningTimers (window);
            EXPECT_EQ (countOf (running, "FiltRespComp"), 2) << "round " << round;
            EXPECT_EQ (countOf (running, "ADSRCurveComp"), 2);
            EXPECT_EQ (countOf (running, "WavetableComp") + countOf (running, "LFOWaveComp"), 6);
            EXPECT_GE (ours.getReferenceCount(), 2) << "tooltips while the window shows";

            // Hiding the synthesizer's editor stops its displays.
            auto& body = dynamic_cast<MasterEditor&> (*window.getMasterEditor());
            body.switchEditorView();
            const auto hidden = runningTimers (window);
            EXPECT_EQ (countOf (hidden, "FiltRespComp") + countOf (hidden, "ADSRCurveComp") + countOf (hidden, "WavetableComp")
                           + countOf (hidden, "LFOWaveComp"), 0);
            body.switchEditorView();
            EXPECT_EQ (countOf (runningTimers (window), "FiltRespComp"), 2);
        }

        // Closed: the body and the synthesizer's editor live on, but nothing of them ticks.
        ASSERT_NE (processor.keptEditor, nullptr);
        pumpUntil ([&] { return runningTimers (*processor.keptEditor).empty(); }); // animations started by the closing settle
        const auto closed = runningTimers (*processor.keptEditor);
        EXPECT_TRUE (closed.empty()) << closed.size() << " timers, the first " << (closed.empty() ? "" : closed[0]);
        EXPECT_EQ (ours.getReferenceCount(), 1) << "the tooltip window (which polls the pointer) is let go";
        EXPECT_FALSE (processor.mainController->getSynth()->isTimerRunning());
    }
}

// After the window closes no timer of the whole process runs (ours, JUCE's, the processor's),
// and the timer thread sleeps rather than waking to count down nothing.
TEST (EditorTimersInAWindow, AfterTheWindowClosesTheTimerThreadSleeps)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ignoreXErrors();

    TavikStudioAudioProcessor processor;
    {
        Window w (processor);
        pump (300);
    }
    pump (500); // the closing settles

    const auto before = wakeupsOfThread ("JUCE Timer");
    ASSERT_GE (before, 0) << "the window ran timers, so the timer thread exists";
    pump (1000);
    EXPECT_LE (wakeupsOfThread ("JUCE Timer") - before, 1) << "a timer still runs, or the timer thread polls";
}
