#pragma once

// Support for tests in a real window (suites named ...InAWindow): they need an X display, and
// ctest runs them under xvfb-run, where a skip counts as a failure.
#include <juce_core/juce_core.h>

#include <dlfcn.h>

namespace windowtest
{
inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// A bare X server reports errors a desktop would hide (window-manager properties that do not
// exist); Xlib's default handler would end the process on them.
inline void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW))
        if (auto* set = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}
} // namespace windowtest
