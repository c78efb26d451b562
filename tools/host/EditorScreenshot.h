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
    bool saved = false;        // the PNG was written
    bool reopened = false;     // after closing it, the plug-in gave a view again
    juce::Rectangle<int> size; // the view's size
    juce::String error;
};

Result capture (juce::AudioPluginInstance& instance, const juce::File& png, int settleMs);

// A bare X server reports errors a desktop would hide: log the first few instead of letting
// Xlib end the process. Called by openHostWindow; needed before any other window opens.
void logXErrors();

// The plug-in's view in a desktop window of the host, as a DAW opens it; null, with the reason,
// when there is no X display or the plug-in gives no view. Closing (deleting) the window deletes
// the view.
std::unique_ptr<juce::DocumentWindow> openHostWindow (juce::AudioPluginInstance& instance, juce::String& error);
} // namespace EditorScreenshot
