/*
 * Drives the mouse pointer through the X server, with each move and button change flushed and
 * followed by a short run of the message loop. Clicks and drags are sequences of those two basic
 * steps, sharing one display connection that lasts as long as the object.
 */
#include "tools/host/XTestPointer.h"

#include "tools/common/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XTestPointer::XTestPointer() : display (XOpenDisplay (nullptr)) {}

XTestPointer::~XTestPointer()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

bool XTestPointer::usable() const
{
    int event = 0, error = 0, major = 0, minor = 0;
    // A null display ends the test before Xlib sees it. Moves and buttons pass display on
    // unchecked, so they need a true result here first.
    return display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
}

void XTestPointer::moveTo (juce::Point<int> at)
{
    // Screen -1 means the screen the pointer is already on.
    XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
    XFlush (display);
    MessageLoop::pump (20);
}

void XTestPointer::press() { button (true); }
void XTestPointer::release() { button (false); }

void XTestPointer::button (bool down)
{
    XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
    XFlush (display);
    MessageLoop::pump (40);
}

void XTestPointer::click (juce::Point<int> at)
{
    moveTo (at);
    press();
    release();
}

void XTestPointer::dragAndHold (juce::Point<int> from, juce::Point<int> to, int steps)
{
    moveTo (from);
    press();
    // Multiplying before dividing makes the last step land exactly on `to`: 0 to 10 in 4 steps
    // gives 2, 5, 7, 10.
    for (int i = 1; i <= steps; ++i)
        moveTo (from + (to - from) * i / steps);
}

void XTestPointer::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    dragAndHold (from, to, steps);
    release();
}
