#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Tells its owner whenever the owner starts or stops showing on screen: when it, or any
// ancestor, is shown or hidden, is put into or taken out of a window, or the window comes or
// goes. Used to keep timers and other per-window resources alive only while there is
// something to see, so an instance whose window is closed costs nothing.
//
// Message thread only. Declare it after everything `apply` touches.
class WhileShowing : private juce::ComponentMovementWatcher
{
public:
    // `apply` is called with the current state at once, then on every change.
    WhileShowing (juce::Component& owner, std::function<void (bool showing)> apply);
    ~WhileShowing() override;

    // Runs `timer` every `intervalMs` while showing, with one tick as soon as it shows, so a
    // display catches up at once; stops it otherwise.
    static std::function<void (bool)> runTimer (juce::Timer& timer, int intervalMs);

    bool isShowing() const { return showing; }

private:
    void check();
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { check(); }
    void componentVisibilityChanged() override { check(); }

    juce::Component& owner;
    std::function<void (bool)> apply;
    bool showing = false;

    JUCE_DECLARE_NON_COPYABLE (WhileShowing)
};
