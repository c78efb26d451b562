#pragma once

#include "tools/host/HostSession.h"

// Checks when the plug-in tells its host that its state changed (VST3's setDirty, which a
// DAW turns into an unsaved project): after the user's changes in its window, and never for
// what the host itself does (restoring a saved state, playing a track's MIDI). The window
// changes are made with real pointer input (XTest) in a desktop window, so this needs an X
// display (Xvfb on a headless machine).
namespace HostNotices
{
struct Step
{
    juce::String what;
    int notices = 0;
    bool wanted = false; // whether the step must give a notice (otherwise it must give none)
};

// Runs the steps on the loaded instance, which must have been rendered nothing yet.
std::vector<Step> run (HostSession& session, juce::String& error);
} // namespace HostNotices
