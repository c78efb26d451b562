#include "tools/host/HostNotices.h"

#include "tools/common/UnsavedMarkCounter.h"
#include "tools/host/EditorScreenshot.h"
#include "tools/common/MessageLoop.h"
#include "tools/host/XTestPointer.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace
{
using MessageLoop::pump;

// The track's MIDI: notes, controllers on the common numbers and a program change.
juce::MidiMessageSequence playedTrack()
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 8; ++i)
    {
        const double t = 0.1 * i;
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + i, 0.8f), t);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + i), t + 0.08);
        for (int cc : { 1, 7, 10, 11, 64, 74 })
            track.addEvent (juce::MidiMessage::controllerEvent (1, cc, 16 * i), t + 0.01);
    }
    track.addEvent (juce::MidiMessage::programChange (1, 2), 0.5);
    track.updateMatchedPairs();
    return track;
}

// The plug-in's own X window inside the host's window: the descendant that takes part in the
// embedding (every window of JUCE's carries _XEMBED_INFO; the host's socket window does not).
::Window findPluginWindow (Display* display, ::Window top)
{
    const auto xembedInfo = XInternAtom (display, "_XEMBED_INFO", True);
    std::vector<::Window> pending { top };
    while (! pending.empty() && xembedInfo != None)
    {
        const auto window = pending.front();
        pending.erase (pending.begin());
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            continue;
        for (unsigned int i = 0; i < count; ++i)
        {
            int properties = 0;
            auto* atoms = XListProperties (display, children[i], &properties);
            const bool embedded = atoms != nullptr && std::find (atoms, atoms + properties, xembedInfo) != atoms + properties;
            if (atoms != nullptr)
                XFree (atoms);
            if (embedded)
            {
                const auto found = children[i];
                XFree (children);
                return found;
            }
            pending.push_back (children[i]);
        }
        if (children != nullptr)
            XFree (children);
    }
    return 0;
}

// Sets the size of the plug-in's X window from another X connection, as the host's embedding
// does (the plug-in hears of it as a ConfigureNotify); false when its window is not found.
// XSync: the resize is in the server's queue for the plug-in before whatever this tool sends next.
bool resizePluginWindow (juce::DocumentWindow& hostWindow, juce::Point<int> size)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const auto window = findPluginWindow (display, (::Window) (juce::pointer_sized_uint) hostWindow.getWindowHandle());
    if (window != 0)
    {
        XResizeWindow (display, window, (unsigned int) size.x, (unsigned int) size.y);
        XSync (display, False);
    }
    XCloseDisplay (display);
    return window != 0;
}

// The size of the plug-in's X window as the X server has it; (0, 0) when it is not found.
juce::Point<int> pluginWindowSize (juce::DocumentWindow& hostWindow)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    const auto window = findPluginWindow (display, (::Window) (juce::pointer_sized_uint) hostWindow.getWindowHandle());
    XWindowAttributes attributes {};
    const bool found = window != 0 && XGetWindowAttributes (display, window, &attributes) != 0;
    XCloseDisplay (display);
    return found ? juce::Point<int> (attributes.width, attributes.height) : juce::Point<int>();
}

// What an embedding host (a GTK socket) does while the window opens: the plug-in's X window
// takes the socket's size first (1 x 1), then the size it had. The plug-in's handling of the
// first cannot be seen from here; on a busy machine it may read the geometry only after the
// second, and then this step shows less than it could, but it never fails for it.
bool resizeAsAnEmbeddingHost (juce::DocumentWindow& hostWindow)
{
    const auto size = hostWindow.getContentComponent()->getLocalBounds().getBottomRight();
    if (! resizePluginWindow (hostWindow, { 1, 1 }))
        return false;
    pump (100);
    return resizePluginWindow (hostWindow, size);
}
} // namespace

namespace HostNotices
{
std::vector<Step> run (HostSession& session, juce::String& error)
{
    std::vector<Step> steps;
    auto& instance = session.getInstance();
    UnsavedMarkCounter host (instance);
    const auto saved = session.saveState();
    const auto record = [&] (const juce::String& what, Wanted wanted, auto&& action) {
        host.count = 0;
        action();
        // A step that must tell waits for the first notice, however long the plug-in takes.
        if (wanted != Wanted::none)
            MessageLoop::pumpUntil ([&] { return host.count > 0; }, toldWithinMs);
        // Then, for every step, until no notice has come for a while: a second one for a single
        // act, or one that a step must not cause, would come within the plug-in's coalescing
        // interval of the one before (the last of a knob's drag, too, so it is not counted for
        // the next step).
        for (int counted = -1; counted != host.count;)
        {
            counted = host.count;
            pump (quietMs);
        }
        steps.push_back ({ what, host.count, wanted });
    };

    record ("restoring a saved state", Wanted::none, [&] { session.restoreState (saved); });
    record ("playing a track's notes, controllers and a program change", Wanted::none, [&] { session.render (playedTrack(), 1.0); });

    XTestPointer pointer;
    if (! pointer.usable())
    {
        error = "no X display with the XTest extension";
        return steps;
    }
    auto window = EditorScreenshot::openHostWindow (instance, error);
    if (window == nullptr)
        return steps;
    auto& content = *window->getContentComponent();
    // The clicks below need the tool bar: wait until the plug-in has built and drawn it.
    if (! EditorScreenshot::waitUntilDrawn (content, EditorScreenshot::drawnWithinMs))
    {
        error = "the window did not show its tool bar within " + juce::String (EditorScreenshot::drawnWithinMs / 1000) + " s";
        return steps;
    }

    record ("opening the window", Wanted::none, [] {});
    record ("the host resizing the window while embedding it", Wanted::none, [&] {
        if (! resizeAsAnEmbeddingHost (*window))
            error = "the plug-in's X window was not found in the host's window";
    });
    record ("restoring a saved state with the window open", Wanted::none, [&] { session.restoreState (saved); });
    record ("playing a track with the window open", Wanted::none, [&] { session.render (playedTrack(), 1.0); });
    // The tool bar of a window at its first size: the volume knob, and the next-preset button.
    record ("turning the volume knob", Wanted::some, [&] { pointer.drag ({ 127, 19 }, { 127, 1 }, 12); });
    record ("choosing the next preset", Wanted::once, [&] { pointer.click ({ 744, 19 }); });

    // The size is kept in the project: dragging the resize corner changes it, and the host
    // follows (the plug-in asks it to resize its window).
    const auto hostFollows = [&] (juce::Point<int> size) {
        return MessageLoop::pumpUntil ([&] { return content.getLocalBounds().getBottomRight() == size && pluginWindowSize (*window) == size; },
                                    toldWithinMs);
    };
    const auto start = content.getLocalBounds().getBottomRight();
    const auto corner = start - juce::Point<int> (8, 8);
    const auto firstDrag = start + juce::Point<int> (80, 60);
    record ("resizing the window by its corner", Wanted::once, [&] { pointer.drag (corner, corner + (firstDrag - start), 16); });
    if (! hostFollows (firstDrag))
        error = "the window did not take the size its corner was dragged to";

    // A host that resizes the plug-in's window to follow it can send an older size back while
    // the button is still down. Here that echo is the size the drag started from, and it reaches
    // the plug-in between its last move and the release, whatever the machine's speed: the drag
    // is told all the same, and the window ends at the size the corner was dragged to.
    const auto secondCorner = firstDrag - juce::Point<int> (8, 8);
    const auto secondDrag = firstDrag + juce::Point<int> (60, 40);
    record ("resizing by the corner while the host echoes the size the drag started from", Wanted::once, [&] {
        pointer.dragAndHold (secondCorner, secondCorner + (secondDrag - firstDrag), 8);
        if (! hostFollows (secondDrag))
            error = "the window did not follow its corner before the host's echo";
        else if (! resizePluginWindow (*window, firstDrag))
            error = "the plug-in's X window was not found in the host's window";
        pointer.release();
    });
    if (! hostFollows (secondDrag))
        error = "after the host's echo the window did not end at the size its corner was dragged to";

    window.reset();
    pump (100);
    return steps;
}
} // namespace HostNotices
