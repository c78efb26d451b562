#pragma once

#include "net/DesktopServices.h"
#include "shell/events/Broadcast.h"
#include "shell/events/Events.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace testnet
{
struct CaughtNotice
{
    juce::String title;
    juce::String message;
    bool hasOkButton = false;
    NotificationEvent::Action onOk;
};

// Stands where a shell window would: receives the notification broadcast on the
// message thread and takes each notice's OK action the way a window does.
class NoticeCatcher : public juce::ActionListener
{
public:
    NoticeCatcher() { ProcessBroadcast::addListener (this); }
    ~NoticeCatcher() override { ProcessBroadcast::removeListener (this); }

    void actionListenerCallback (const juce::String& text) override
    {
        const auto tree = juce::ValueTree::fromXml (text);
        if (! tree.hasType ("NotificationEvent"))
            return;
        notices.push_back ({ tree["title"].toString(), tree["message"].toString(), (bool) tree["has-ok-button"],
                             NotificationEvent::takeFunction ((juce::int64) tree["on-ok-clicked"]) });
    }

    // Pumps the message loop until `count` notices arrived or the time is up.
    bool waitFor (std::size_t count, int timeoutMs = 3000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (notices.size() < count && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return notices.size() >= count;
    }

    std::vector<CaughtNotice> notices;
};

// Records what would have gone to the clipboard and the browser.
class FakeDesktop : public DesktopServices
{
public:
    explicit FakeDesktop (bool browserOpens = true) : browserOpens (browserOpens) { previous = DesktopServices::replace (this); }
    ~FakeDesktop() override { DesktopServices::replace (previous); }

    void copyTextToClipboard (const juce::String& text) override { clipboard = text; }
    bool openInBrowser (const juce::URL& link) override
    {
        opened.add (link.toString (true));
        return browserOpens;
    }

    bool browserOpens;
    juce::String clipboard;
    juce::StringArray opened;

private:
    DesktopServices* previous = nullptr;
};
} // namespace testnet
