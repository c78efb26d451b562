/*
 * Picks between one shared object that forwards to JUCE's clipboard and browser calls and a
 * replacement set from outside.
 */
#include "net/DesktopServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class SystemDesktopServices : public DesktopServices
{
public:
    void copyTextToClipboard (const juce::String& text) override { juce::SystemClipboard::copyTextToClipboard (text); }
    bool openInBrowser (const juce::URL& link) override { return link.launchInDefaultBrowser(); }
};

DesktopServices* replacement = nullptr;
} // namespace

DesktopServices& DesktopServices::current()
{
    static SystemDesktopServices system;
    return replacement != nullptr ? *replacement : system;
}

DesktopServices* DesktopServices::replace (DesktopServices* r)
{
    // The pointer is not owned: whoever sets a replacement keeps it alive until replace() is
    // called again.
    return std::exchange (replacement, r);
}
