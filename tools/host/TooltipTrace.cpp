#include "tools/host/TooltipTrace.h"

#include "tools/host/EditorScreenshot.h"
#include "tools/common/MessageLoop.h"
#include "tools/host/XTestPointer.h"

#include <X11/Xlib.h>

#include <iostream>

namespace
{
// In a window at its first size: filter 1's low-pass button, which has a tooltip, and an empty
// spot of the body's margin.
const juce::Point<int> controlWithTooltip { 249, 258 }, emptySpot { 4, 596 };

// The screen rectangle of a shown tooltip: a mapped top-level window that bypasses the window
// manager (the host's own window does not); empty while there is none.
juce::Rectangle<int> shownTooltip()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    juce::Rectangle<int> found;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && found.isEmpty(); ++i)
        {
            XWindowAttributes a {};
            if (XGetWindowAttributes (display, children[i], &a) != 0 && a.map_state == IsViewable && a.override_redirect)
                found = { a.x, a.y, a.width, a.height };
        }
        if (children != nullptr)
            XFree (children);
    }
    XCloseDisplay (display);
    return found;
}

// The share of pixels the two images have alike.
double alike (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return 0.0;
    int same = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            same += a.getPixelAt (x, y) == b.getPixelAt (x, y) ? 1 : 0;
    return same / (double) (a.getWidth() * a.getHeight());
}
} // namespace

namespace TooltipTrace
{
int check (HostSession& session)
{
    juce::String error;
    XTestPointer pointer;
    if (! pointer.usable())
    {
        std::cout << "tooltip: FAILED (no X display with the XTest extension)\n";
        return 1;
    }
    auto window = EditorScreenshot::openHostWindow (session.getInstance(), error);
    if (window == nullptr)
    {
        std::cout << "tooltip: FAILED (" << error << ")\n";
        return 1;
    }

    const auto fail = [&] (const juce::String& why) {
        std::cerr << "CHECK FAILED: " << why << "\n";
        std::cout << "tooltip: FAILED\n";
        window.reset();
        MessageLoop::pump (100);
        return 1;
    };

    if (! EditorScreenshot::waitUntilDrawn (*window->getContentComponent(), EditorScreenshot::drawnWithinMs))
        return fail ("the window shows its tool bar");

    // Tooltips show only in the application that has the focus: a click gives it to the window.
    pointer.click (emptySpot);
    pointer.moveTo (controlWithTooltip);
    juce::Rectangle<int> area;
    if (! MessageLoop::pumpUntil ([&] { return ! (area = shownTooltip()).isEmpty(); }, 20000))
        return fail ("a tooltip shows while the pointer rests on filter 1's low-pass button");
    // Until it is painted, what is under it may still show.
    juce::Image tooltip;
    MessageLoop::pumpUntil ([&] {
        const auto before = tooltip;
        tooltip = EditorScreenshot::grabScreen (area, error);
        return before.isValid() && alike (before, tooltip) == 1.0;
    }, 5000);

    pointer.moveTo (emptySpot);
    if (! MessageLoop::pumpUntil ([] { return shownTooltip().isEmpty(); }, 20000))
        return fail ("the tooltip goes once the pointer leaves the control");

    // Nothing else happens on screen from here on: what the tooltip covered must be painted anew.
    double share = 1.0;
    const bool cleared = MessageLoop::pumpUntil ([&] { return (share = alike (tooltip, EditorScreenshot::grabScreen (area, error))) < 0.5; },
                                              5000);
    std::cout << "tooltip:    shown at " << area.toString() << "; after it went, " << juce::roundToInt (share * 100.0)
              << "% of its pixels still showed it\n";
    if (! cleared)
        return fail ("the window repaints what the tooltip covered with the pointer still");

    window.reset();
    MessageLoop::pump (100);
    std::cout << "tooltip: OK\n";
    return 0;
}
} // namespace TooltipTrace
