// The project keeps the window's size, and the host hears of it only when the user chose a new
// one with the window's resize corner. An embedding host resizes the window while it opens (to
// its socket's size, then back), and a host that follows the window can echo an older size in
// the middle of a drag: neither is an edit, and the kept size stays the user's.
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
// Long enough for a second notice, or one that should not come, to reach the host.
void settleSizeNotices() { pump (StateChangeNotice::intervalMs + 100); }

juce::Point<int> sizeOf (const juce::Component& c) { return c.getLocalBounds().getBottomRight(); }

std::string text (juce::Point<int> size) { return std::to_string (size.x) + " x " + std::to_string (size.y); }

std::string keptSizeOf (const OpenWindow& w)
{
    const auto& model = w.processor.mainController->plugin;
    return text ({ model.editorWidth.load(), model.editorHeight.load() });
}

juce::Component& cornerOf (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return *corner;
    throw std::runtime_error ("the window has no resize corner");
}

// The user's drag of the corner: pressed, moved by the given offsets in turn, and released
// unless `release` is false. `beforeRelease` runs with the button still down.
void dragCornerBy (juce::Component& window, std::initializer_list<juce::Point<int>> offsets,
                   const std::function<void()>& beforeRelease = {}, bool release = true)
{
    auto& corner = cornerOf (window);
    const auto press = juce::Point<int> (10, 10);
    const auto button = juce::ModifierKeys::leftButtonModifier;
    corner.mouseDown (mouseAt (corner, press, button));
    for (const auto offset : offsets)
    {
        corner.mouseDrag (mouseAt (corner, press + offset, button, 1, press));
        pump (5);
    }
    if (beforeRelease)
        beforeRelease();
    if (release)
        corner.mouseUp (mouseAt (corner, press + (offsets.size() > 0 ? *(offsets.end() - 1) : juce::Point<int>()), button, 1, press));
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
        juce::Point<int> keptSize; // also the size the window ends with
    };
    // What JUCE's VST3 wrapper does when the host answers with a size (onSize).
    const auto hostSizes = [] (juce::Component& w, juce::Point<int> size) { w.setSize (size.x, size.y); };
    const Case cases[] = {
        { "the host's embedding: to its socket's size, then back",
          [&] (juce::Component& w) { hostSizes (w, { 1, 1 }); pump (50); hostSizes (w, { 1060, 600 }); }, 0, { 1060, 600 } },
        { "the host resizing to another size and back", [&] (juce::Component& w) { hostSizes (w, { 1300, 700 }); pump (50); hostSizes (w, { 1060, 600 }); },
          0, { 1060, 600 } },
        { "the host resizing to the size it has", [&] (juce::Component& w) { hostSizes (w, sizeOf (w)); }, 0, { 1060, 600 } },
        { "a corner drag, many steps", [] (juce::Component& w) { dragCornerBy (w, { { 10, 5 }, { 40, 20 }, { 60, 40 }, { 80, 60 } }); },
          1, { 1140, 660 } },
        { "a corner drag back where it started", [] (juce::Component& w) { dragCornerBy (w, { { 30, 30 }, { 0, 0 } }); }, 0, { 1140, 660 } },
        { "a corner drag whose last move the host echoes with the size it started from",
          [&] (juce::Component& w) { dragCornerBy (w, { { 20, 10 }, { 60, 40 } }, [&] { hostSizes (w, { 1140, 660 }); }); },
          1, { 1200, 700 } },
        { "a corner drag whose last move the host echoes with an earlier step",
          [&] (juce::Component& w) { dragCornerBy (w, { { 20, 10 }, { 40, 30 } }, [&] { hostSizes (w, { 1220, 710 }); }); },
          1, { 1240, 730 } },
        { "a corner drag back where it started, the host echoing a step in between",
          [&] (juce::Component& w) { dragCornerBy (w, { { 50, 50 }, { 0, 0 } }, [&] { hostSizes (w, { 1290, 780 }); }); },
          0, { 1240, 730 } },
        { "a click on the corner", [] (juce::Component& w) { dragCornerBy (w, {}); }, 0, { 1240, 730 } },
        { "a corner drag past the limits", [] (juce::Component& w) { dragCornerBy (w, { { 5000, -5000 } }); }, 1, { 2000, 600 } },
    };

    OpenWindow w;
    w.processor.prepareToPlay (44100.0, 512);
    w.editor->addToDesktop (0);
    w.editor->setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return w.editor->isShowing(); }));
    settleSizeNotices();

    UnsavedMarkCounter host (w.processor);
    for (const auto& c : cases)
    {
        host.count = 0;
        c.act (*w.editor);
        if (c.notices > 0)
            pumpUntil ([&] { return host.count >= c.notices; });
        settleSizeNotices();
        EXPECT_EQ (host.count, c.notices) << c.what;
        EXPECT_EQ (keptSizeOf (w), text (c.keptSize)) << c.what;
        EXPECT_EQ (text (sizeOf (*w.editor)), text (c.keptSize)) << c.what << ": the window's size";
    }

    w.editor->removeFromDesktop();
    pump (50);
}

// A host may close the window while the user still holds the corner: the size dragged to is
// kept and told all the same.
TEST (WindowSizeNotice, AWindowClosedInTheMiddleOfACornerDragTellsTheSizeItWasDraggedTo)
{
    OpenWindow w;
    UnsavedMarkCounter host (w.processor);
    dragCornerBy (*w.editor, { { 30, 20 }, { 90, 50 } }, {}, false);
    w.editor.reset();

    EXPECT_TRUE (pumpUntil ([&] { return host.count > 0; }));
    settleSizeNotices();
    EXPECT_EQ (host.count, 1);
    EXPECT_EQ (keptSizeOf (w), "1150 x 650");
}
