#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Opens a plug-in's editor the way a DAW does (the plug-in's view through the host
// interface, in a real desktop window), lets it settle, and saves what the X screen
// shows of it. A VST3 view draws into its own child X window, so the screen is grabbed
// from the X server rather than painted from the host's components. Needs an X display
// (Xvfb on a headless machine).
namespace EditorScreenshot
{
struct Result
{
    bool opened = false;       // the plug-in gave a view
    bool drawn = false;        // its tool bar showed on screen within drawnWithinMs
    bool saved = false;        // the PNG was written
    bool reopened = false;     // after closing it, the plug-in gave a view again
    juce::Rectangle<int> size; // the view's size
    juce::String error;
};

// How long a window may take to show its tool bar: on a busy machine building the body takes
// seconds.
constexpr int drawnWithinMs = 30000;

// Opens the window, waits until it is drawn, lets it settle for settleMs more, saves the
// screenshot, closes it and asks for a view again.
Result capture (juce::AudioPluginInstance& instance, const juce::File& png, int settleMs);

// The screen's pixels inside `area` (screen coordinates), read from the X server's root window;
// an invalid image, with the reason, when they cannot be read.
juce::Image grabScreen (juce::Rectangle<int> area, juce::String& error);

// Runs the host's loop until the plug-in's window in `content` shows its tool bar, at most
// timeoutMs; says whether it did.
bool waitUntilDrawn (juce::Component& content, int timeoutMs);

// A bare X server reports errors a desktop would hide: log the first few instead of letting
// Xlib end the process. Called by openHostWindow; needed before any other window opens.
void logXErrors();

// The plug-in's view in a desktop window of the host, as a DAW opens it; null, with the reason,
// when there is no X display or the plug-in gives no view. Closing (deleting) the window deletes
// the view.
std::unique_ptr<juce::DocumentWindow> openHostWindow (juce::AudioPluginInstance& instance, juce::String& error);
} // namespace EditorScreenshot
