#pragma once

#include "tools/host/HostSession.h"

// Checks when the plug-in tells its host that its state changed (VST3's setDirty, which a
// DAW turns into an unsaved project): after the user's changes in its window, and never for
// what the host itself does (restoring a saved state, playing a track's MIDI, resizing the
// window while it embeds it). The window changes are made with real pointer input (XTest) in a
// desktop window, so this needs an X display (Xvfb on a headless machine).
namespace HostNotices
{
// What a step must tell the host: nothing, at least once (a drag's notices are coalesced,
// not merged), or exactly once (a resize is told when the drag ends).
enum class Wanted { none, some, once };

// How long the plug-in may take to tell the host of a user's act, and how long no notice must
// come before a step counts as done (the plug-in's coalescing interval is 300 ms).
constexpr int toldWithinMs = 20000, quietMs = 800;

struct Step
{
    juce::String what;
    int notices = 0;
    Wanted wanted = Wanted::none;

    bool met() const { return wanted == Wanted::none ? notices == 0 : wanted == Wanted::once ? notices == 1 : notices >= 1; }
};

// Runs the steps on the loaded instance, which must have been rendered nothing yet.
std::vector<Step> run (HostSession& session, juce::String& error);
} // namespace HostNotices
