// Any request that waits for the X server's reply makes Xlib read the events that came before
// the reply into its own queue. The connection then has nothing more to read, so a loop that
// waits on its descriptor sees nothing, yet those events must be handled at once, not when the
// next input comes: a tooltip's Expose, the last move and the release of a drag.
// (The host tool's --check-tooltip-trace shows the same through a host's loop.)
//
// This file includes JUCE's X declarations, and with them the X headers (whose macros would
// leak into the other files of a batch), so it is compiled on its own.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tools/common/MessageLoop.h"

using juce::X11Symbols;
using MessageLoop::pump;
using MessageLoop::pumpUntil;

TEST (XEventsReadAheadInAWindow, AnEventXlibHasAlreadyReadIsHandledWithoutFurtherInput)
{
    if (! windowtest::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    windowtest::ignoreXErrors();

    juce::Component window;
    window.setBounds (0, 0, 400, 300);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return window.isShowing(); }, 10000));

    // Another client resizes the window (as an embedding host does); the server has sent the
    // ConfigureNotify before this returns.
    auto& x = *X11Symbols::getInstance();
    auto* other = x.xOpenDisplay (nullptr);
    x.xResizeWindow (other, (::Window) (juce::pointer_sized_uint) window.getWindowHandle(), 500, 350);
    x.xSync (other, False);
    x.xCloseDisplay (other);

    // A round trip on the window's own connection, made outside the event loop's callbacks (as
    // a timer's or a repaint's would be) reads that event into Xlib's queue.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        x.xSync (display, False);
        ASSERT_GT (x.xEventsQueued (display, QueuedAlready), 0) << "the event was not read ahead";
    }

    EXPECT_TRUE (pumpUntil ([&] { return window.getWidth() == 500 && window.getHeight() == 350; }, 3000))
        << "the window still has " << window.getBounds().toString();

    window.removeFromDesktop();
    pump (50);
}
