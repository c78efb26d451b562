#pragma once

#include <juce_graphics/juce_graphics.h>

// Real pointer input through the X server's XTest extension, at screen coordinates (the host
// tool's window sits at the screen's top left, so these are also window coordinates). Each
// event is sent at once; the host's loop runs briefly after it so that the plug-in sees the
// events in the order a person makes them.
class XTestPointer
{
public:
    XTestPointer();
    ~XTestPointer();

    bool usable() const;

    void moveTo (juce::Point<int> at);
    void press();
    void release();

    void click (juce::Point<int> at);
    // Presses at `from`, moves to `to` in `steps` equal steps, releases there.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps);
    // The same, leaving the button down at `to`.
    void dragAndHold (juce::Point<int> from, juce::Point<int> to, int steps);

private:
    void button (bool down);

    struct _XDisplay* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (XTestPointer)
};
