#include "tools/host/HostNotices.h"

#include "tools/common/UnsavedMarkCounter.h"
#include "tools/host/EditorScreenshot.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <vector>

namespace
{
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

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

// Real pointer input at window coordinates (the window sits at the screen's top left).
class Pointer
{
public:
    Pointer() : display (XOpenDisplay (nullptr)) {}
    ~Pointer()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool usable() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    void drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        move (from);
        button (true);
        for (int i = 1; i <= steps; ++i)
            move (from + (to - from) * i / steps);
        button (false);
    }

    void click (juce::Point<int> at)
    {
        move (at);
        button (true);
        button (false);
    }

private:
    void move (juce::Point<int> at)
    {
        XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
        XFlush (display);
        pump (20);
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XFlush (display);
        pump (40);
    }

    Display* display;
};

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

// What an embedding host (a GTK socket) does while the window opens: the plug-in's X window
// takes the socket's size first (1 x 1), then the size it had.
bool resizeAsAnEmbeddingHost (juce::Component& hostWindow)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const auto window = findPluginWindow (display, (::Window) (juce::pointer_sized_uint) hostWindow.getWindowHandle());
    XWindowAttributes attributes {};
    const bool found = window != 0 && XGetWindowAttributes (display, window, &attributes) != 0;
    if (found)
    {
        XResizeWindow (display, window, 1, 1);
        XSync (display, False);
        pump (100);
        XResizeWindow (display, window, (unsigned int) attributes.width, (unsigned int) attributes.height);
        XSync (display, False);
    }
    XCloseDisplay (display);
    return found;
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
    // Long enough for a notice to reach the host and for the plug-in's coalescing to end.
    const auto settle = [] { pump (600); };
    const auto record = [&] (const juce::String& what, Wanted wanted, auto&& action) {
        host.count = 0;
        action();
        settle();
        steps.push_back ({ what, host.count, wanted });
    };

    record ("restoring a saved state", Wanted::none, [&] { session.restoreState (saved); });
    record ("playing a track's notes, controllers and a program change", Wanted::none, [&] { session.render (playedTrack(), 1.0); });

    Pointer pointer;
    if (! pointer.usable())
    {
        error = "no X display with the XTest extension";
        return steps;
    }
    auto window = EditorScreenshot::openHostWindow (instance, error);
    if (window == nullptr)
        return steps;
    pump (1500);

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
    // The size is kept in the project: dragging the resize corner changes it.
    const auto before = window->getContentComponent()->getBounds();
    record ("resizing the window by its corner", Wanted::once, [&] { pointer.drag ({ 1052, 592 }, { 1132, 652 }, 16); });
    if (window->getContentComponent()->getBounds() == before)
        error = "the resize corner did not resize the window";
    window.reset();
    pump (100);
    return steps;
}
} // namespace HostNotices
