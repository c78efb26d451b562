// The project keeps the window's size, and the host hears of it only when the user chose a new
// one with the window's resize corner. An embedding host resizes the window while it opens (to
// its socket's size, then back): that is no edit, and the kept size stays the user's.
#include <gtest/gtest.h>

#include "ShellEditorTestSupport.h"
#include "WindowTestSupport.h"
#include "shell/StateChangeNotice.h"
#include "tools/common/UnsavedMarkCounter.h"

#include <functional>

using namespace shelleditortest;
using namespace windowtest;

namespace
{
void settleSizeNotices() { pump (StateChangeNotice::intervalMs + 100); }

juce::Component& cornerOf (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return *corner;
    throw std::runtime_error ("the window has no resize corner");
}

// The user's drag of the corner by the given offsets in turn, then released.
void dragCornerBy (juce::Component& window, std::initializer_list<juce::Point<int>> offsets)
{
    auto& corner = cornerOf (window);
    const auto press = juce::Point<int> (10, 10);
    const auto button = juce::ModifierKeys::leftButtonModifier;
    corner.mouseDown (mouseAt (corner, press, button));
    for (const auto offset : offsets)
    {
        corner.mouseDrag (mouseAt (corner, press + offset, button, 1, press));
        pump (40);
    }
    corner.mouseUp (mouseAt (corner, press + *(offsets.end() - 1), button, 1, press));
}
} // namespace

TEST (WindowSizeNoticeInAWindow, OnlyTheUsersCornerDragThatChangesTheSizeTellsTheHost)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ignoreXErrors();

    struct Case
    {
        const char* what;
        std::function<void (juce::Component&)> act;
        int notices;
        juce::Point<int> keptSize;
    };
    const Case cases[] = {
        { "the host's embedding: to its socket's size, then back",
          [] (juce::Component& w) { w.setSize (1, 1); pump (50); w.setSize (1060, 600); }, 0, { 1060, 600 } },
        { "the host resizing to another size", [] (juce::Component& w) { w.setSize (1300, 700); }, 0, { 1060, 600 } },
        { "the host resizing to the size it has", [] (juce::Component& w) { w.setSize (w.getWidth(), w.getHeight()); }, 0, { 1060, 600 } },
        { "a corner drag, many steps", [] (juce::Component& w) { dragCornerBy (w, { { 10, 5 }, { 40, 20 }, { 60, 40 }, { 80, 60 } }); },
          1, { 1380, 760 } },
        { "a corner drag back where it started", [] (juce::Component& w) { dragCornerBy (w, { { 30, 30 }, { 0, 0 } }); }, 0, { 1380, 760 } },
        { "a corner drag past the limits", [] (juce::Component& w) { dragCornerBy (w, { { 5000, -5000 } }); }, 1, { 2000, 600 } },
    };

    OpenWindow w;
    w.processor.prepareToPlay (44100.0, 512);
    w.editor->addToDesktop (0);
    w.editor->setVisible (true);
    settleSizeNotices();
    ASSERT_TRUE (w.editor->isShowing());

    UnsavedMarkCounter host (w.processor);
    const auto& model = w.controller().plugin;
    for (const auto& c : cases)
    {
        host.count = 0;
        c.act (*w.editor);
        settleSizeNotices();
        EXPECT_EQ (host.count, c.notices) << c.what;
        EXPECT_EQ (juce::Point<int> (model.editorWidth.load(), model.editorHeight.load()), c.keptSize) << c.what;
    }

    w.editor->removeFromDesktop();
    pump (50);
}
