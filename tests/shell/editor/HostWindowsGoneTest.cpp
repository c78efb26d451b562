// The host's windows, and the window manager's frame around them, belong to other clients,
// which can destroy or unmap them between any two requests the plug-in's window makes about
// them. In a plug-in the X error handler is the host's, one for the whole process, and a GTK
// host ends the process on the first error from any connection: the window's requests must
// keep their errors to themselves.
//
// This file includes JUCE's X declarations, and with them the X headers (whose macros would
// leak into the other files of a batch), so it is compiled on its own.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tools/common/MessageLoop.h"

#include <functional>

namespace
{
using juce::X11Symbols;

void pump (int ms = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// The host's connection and windows: a frame (as a window manager puts around a top-level
// window) holding the host's window, which will hold the plug-in's; and the host's main window
// beside them.
struct Host
{
    X11Symbols& x = *X11Symbols::getInstance();
    ::Display* display = x.xOpenDisplay (nullptr);
    ::Window root = x.xDefaultRootWindow (display);
    ::Window frame = create (root, 10, 10, 420, 340);
    ::Window window = create (frame, 10, 30, 400, 300);
    ::Window mainWindow = create (root, 500, 10, 300, 200);

    ~Host()
    {
        x.xDestroyWindow (display, mainWindow);
        x.xDestroyWindow (display, window);
        if (frame != 0)
            x.xDestroyWindow (display, frame);
        x.xCloseDisplay (display);
    }

    ::Window create (::Window parent, int left, int top, int width, int height)
    {
        XSetWindowAttributes attributes {};
        const auto w = x.xCreateWindow (display, parent, left, top, (unsigned) width, (unsigned) height, 0, CopyFromParent,
                                        InputOutput, nullptr, 0, &attributes);
        x.xMapWindow (display, w);
        x.xSync (display, False);
        return w;
    }

    // What the window manager does when the host hides its window: the window goes back to
    // the root and the frame is destroyed.
    void unmanage()
    {
        x.xUnmapWindow (display, window);
        x.xReparentWindow (display, window, root, 0, 0);
        x.xDestroyWindow (display, frame);
        frame = 0;
        x.xSync (display, False);
    }
};

// The process's error handler, as the host installed it: records what reaches it.
juce::StringArray errorsReachingTheHost;

int hostErrorHandler (::Display*, XErrorEvent* event)
{
    errorsReachingTheHost.add ("error " + juce::String (event->error_code) + " of request " + juce::String (event->request_code)
                               + " on window 0x" + juce::String::toHexString ((juce::int64) event->resourceid));
    return 0;
}

// The window manager unmanages the host's window just before the plug-in window's next request
// of one kind (a query about one window, or taking the focus): between two of its requests, as
// another client can.
enum class Request
{
    queryTree,
    setInputFocus
};
std::function<void()> hostActsBefore;
Request actBefore = Request::queryTree;
::Window queriedWindow = 0;

void actNow()
{
    if (auto act = std::exchange (hostActsBefore, nullptr))
        act();
}

struct SeamsOnTheWindowsRequests
{
    X11Symbols& x = *X11Symbols::getInstance();
    decltype (X11Symbols::xQueryTree) queryTree = x.xQueryTree;
    decltype (X11Symbols::xSetInputFocus) setInputFocus = x.xSetInputFocus;
    decltype (X11Symbols::xSetErrorHandler) setErrorHandler = x.xSetErrorHandler;
    XErrorHandler handlerBefore = x.xSetErrorHandler (hostErrorHandler);

    SeamsOnTheWindowsRequests()
    {
        static decltype (X11Symbols::xQueryTree) realQueryTree;
        static decltype (X11Symbols::xSetInputFocus) realSetInputFocus;
        realQueryTree = queryTree;
        realSetInputFocus = setInputFocus;
        x.xQueryTree = [] (::Display* d, ::Window w, ::Window* root, ::Window* parent, ::Window** children, unsigned* count) -> Status
        {
            if (actBefore == Request::queryTree && w == queriedWindow)
                actNow();
            return realQueryTree (d, w, root, parent, children, count);
        };
        x.xSetInputFocus = [] (::Display* d, ::Window w, int revertTo, ::Time time)
        {
            if (actBefore == Request::setInputFocus)
                actNow();
            realSetInputFocus (d, w, revertTo, time);
        };
    }

    ~SeamsOnTheWindowsRequests()
    {
        x.xQueryTree = queryTree;
        x.xSetInputFocus = setInputFocus;
        setErrorHandler (handlerBefore);
        hostActsBefore = nullptr;
        queriedWindow = 0;
    }
};

struct PluginWindow : juce::Component
{
    PluginWindow() { setWantsKeyboardFocus (true); }
};

void sendXEmbedFocusOut (Host& host, ::Window to)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = host.x.xInternAtom (host.display, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 5; // XEMBED_FOCUS_OUT
    host.x.xSendEvent (host.display, to, False, NoEventMask, &event);
    host.x.xSync (host.display, False);
}
} // namespace

TEST (HostWindowsInAWindow, WindowsDestroyedOrUnmappedByTheHostMidRequestReachNoErrorHandler)
{
    if (! windowtest::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    windowtest::ignoreXErrors();
    // JUCE's X functions are loaded with its window system.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (display, nullptr);

    struct Case
    {
        const char* name;
        Request actBefore;
        std::function<::Window (Host&)> queried;
        std::function<void (Host&, PluginWindow&)> trigger;
    };
    const Case cases[] = {
        // The host's window loses the focus (the host tells the embedded window so), and the
        // frame the focus went back to is destroyed while the window asks whether it is its own.
        { "focus out", Request::queryTree, [] (Host& host) { return host.frame; },
          [] (Host& host, PluginWindow& w)
          {
              host.x.xSetInputFocus (host.display, host.frame, RevertToParent, CurrentTime);
              sendXEmbedFocusOut (host, (::Window) w.getWindowHandle());
          } },
        // Another top-level window moves (the window checks whether it is one of its own
        // parents) while the frame around the host's window is destroyed.
        { "another window moved", Request::queryTree, [] (Host& host) { return host.frame; },
          [] (Host& host, PluginWindow&)
          {
              host.x.xMoveResizeWindow (host.display, host.mainWindow, 520, 30, 300, 200);
              host.x.xSync (host.display, False);
          } },
        // The window takes the keyboard focus just as the host hides its window.
        { "focus taken while hidden", Request::setInputFocus, nullptr,
          [] (Host&, PluginWindow& w) { w.grabKeyboardFocus(); } },
    };

    for (const auto& c : cases)
    {
        Host host;
        PluginWindow pluginWindow;
        pluginWindow.setSize (400, 300);
        pluginWindow.addToDesktop (0, (void*) host.window);
        pluginWindow.setVisible (true);
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return pluginWindow.isShowing(); }, 10000)) << c.name;
        pump (200);
        ASSERT_NE (pluginWindow.getPeer(), nullptr) << c.name;

        {
            SeamsOnTheWindowsRequests seams;
            actBefore = c.actBefore;
            queriedWindow = c.queried != nullptr ? c.queried (host) : 0;
            hostActsBefore = [&host] { host.unmanage(); };
            errorsReachingTheHost.clear();

            c.trigger (host, pluginWindow);
            // Until the window has made the request the host acts before.
            MessageLoop::pumpUntil ([] { return ! hostActsBefore; }, 10000);
            pump (50);
            X11Symbols::getInstance()->xSync (display, False);

            EXPECT_FALSE (hostActsBefore) << c.name << ": the window never made the request";
            EXPECT_TRUE (errorsReachingTheHost.isEmpty()) << c.name << ": the host's handler got "
                                                           << errorsReachingTheHost.joinIntoString (", ");
        }

        pluginWindow.removeFromDesktop();
        pump (50);
    }
}
