#pragma once

#include <juce_core/juce_core.h>

// The system clipboard and the default web browser, behind a seam so that tests can
// watch what the update check hands to them. Used on the message thread.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    virtual void copyTextToClipboard (const juce::String& text) = 0;
    // True when the browser was asked to open the link.
    virtual bool openInBrowser (const juce::URL& link) = 0;

    // The services in use: the system's, unless replaced.
    static DesktopServices& current();

    // Replaces the services in use (nullptr: the system's again); returns the previous replacement.
    static DesktopServices* replace (DesktopServices* replacement);
};
