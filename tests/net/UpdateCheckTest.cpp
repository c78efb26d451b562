#include "net/Kv_TavikServerComm.h"
#include "net/support/NoticeCatcher.h"
#include "net/support/Routes.h"
#include "net/support/ServicePin.h"
#include "shell/PluginProcessor.h"
#include "shell/editor/PluginEditor.h"

#include <gtest/gtest.h>

using namespace testnet;

namespace
{
juce::String checkText (const char* text) { return juce::String::fromUTF8 (text); }

// Points the update check at a loopback service and its probe page for one test.
struct LoopbackService
{
    explicit LoopbackService (std::string versionReply, std::string pingReply = textReply ("true"))
        : service (routes ({ { "/tavik/ping.php", pingReply }, { "/tavik/version.php", versionReply } }), 16),
          probePage (routes ({ { "/", textReply ("<html>") } }), 16),
          pin ({ service.url ("/tavik/"), probePage.url ("/") })
    {
    }

    LoopbackServer service;
    LoopbackServer probePage;
    ServicePin pin;
};

template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return condition();
}

// Waits until the processor's check has ended and anything it posted has been delivered.
bool checkEnded (TavikStudioAudioProcessor& processor)
{
    const bool ended = pumpUntil ([&] { return ! processor.asyncTaskManager.hasRunningThread ("SubTask"); });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    return ended;
}
} // namespace

TEST (UpdateCheck, OffersANewerVersionOnceAndItsOkNeedsNoNetwork)
{
    LoopbackService loopback (textReply ("1.0.5\n"));
    NoticeCatcher catcher;
    FakeDesktop desktop;

    TavikStudioAudioProcessor processor;
    processor.notifyUpdate(); // what its first window does
    ASSERT_TRUE (catcher.waitFor (1));
    EXPECT_TRUE (processor.updateChecked);
    EXPECT_EQ (catcher.notices[0].title, checkText ("新的更新1.0.5"));
    EXPECT_EQ (catcher.notices[0].message, checkText ("您想下载吗？"));
    EXPECT_TRUE (catcher.notices[0].hasOkButton);
    EXPECT_EQ (loopback.service.connections(), 2); // ping, version

    ASSERT_TRUE (catcher.notices[0].onOk != nullptr);
    catcher.notices[0].onOk();
    EXPECT_TRUE (desktop.clipboard.startsWith (loopback.service.url ("/tavik/download.php?logiciel=TavikSynth&type=Synthe&version=1.0.5&os=macosx&vId=")))
        << desktop.clipboard;
    EXPECT_EQ (loopback.service.connections(), 2); // OK asked nothing more

    // A checked processor starts no further check for a new window.
    processor.notifyUpdate();
    EXPECT_TRUE (checkEnded (processor));
    EXPECT_EQ (loopback.service.connections(), 2);
    EXPECT_EQ (catcher.notices.size(), 2u); // the notice and the toast after OK
}

TEST (UpdateCheck, AnswersThatAreNotNewerAreNotOfferedButCount)
{
    for (const auto& answer : { textReply ("1.0.4"), textReply ("1"), textReply ("1.0"), textReply ("0.9.9"),
                                textReply ("word"), textReply ("<html>Internal error</html>", 500),
                                textReply ("1.0.5 <script>") })
    {
        LoopbackService loopback (answer);
        NoticeCatcher catcher;
        TavikStudioAudioProcessor processor;
        processor.notifyUpdate(); // what its first window does
        ASSERT_TRUE (checkEnded (processor));
        EXPECT_TRUE (processor.updateChecked) << answer;
        EXPECT_TRUE (catcher.notices.empty()) << answer;
    }
}

TEST (UpdateCheck, AFailedCheckIsRetriedByTheNextWindowOneAtATime)
{
    LoopbackService loopback (textReply (""), textReply ("false"));
    TavikStudioAudioProcessor processor;
    processor.notifyUpdate(); // what its first window does
    ASSERT_TRUE (checkEnded (processor));
    EXPECT_FALSE (processor.updateChecked);
    EXPECT_EQ (loopback.service.connections(), 1); // the ping only
    EXPECT_EQ (loopback.probePage.connections(), 1);

    for (int window = 0; window < 3; ++window)
    {
        processor.notifyUpdate();
        ASSERT_TRUE (checkEnded (processor));
    }
    EXPECT_FALSE (processor.updateChecked);
    EXPECT_EQ (loopback.service.connections(), 4);
    EXPECT_LE (processor.asyncTaskManager.getNumThreads(), 1); // ended checks are let go
}

TEST (UpdateCheck, ASilentServiceHoldsNeitherNewWindowsNorUnloading)
{
    LoopbackServer silentService ([] (const std::string&) { return silence(); }, 4);
    ServicePin pin ({ silentService.url ("/"), nowhere().internetProbeUrl });

    auto processor = std::make_unique<TavikStudioAudioProcessor>();
    processor->notifyUpdate(); // what its first window does
    ASSERT_TRUE (pumpUntil ([&] { return silentService.connections() == 1; }));

    for (int window = 0; window < 3; ++window)
        processor->notifyUpdate(); // a check is already running
    EXPECT_EQ (processor->asyncTaskManager.getNumThreads(), 1);

    const auto start = juce::Time::getMillisecondCounter();
    processor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2500u); // the exchange alone could last 10 s
    EXPECT_EQ (AsyncTaskManager::getNumAbandonedThreadsStillRunning(), 0);
    EXPECT_EQ (silentService.connections(), 1);
}

// Windows open while checks run, answers arrive, notices are posted and processors go
// away mid-check: run under the thread sanitizer.
TEST (UpdateCheckStress, WindowsChecksAndUnloadingOverlap)
{
    Answer slowVersion;
    slowVersion.pieces = { "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", "1.0.5" };
    slowVersion.pause = std::chrono::milliseconds (20);
    LoopbackServer service ([slowVersion] (const std::string& request) {
        return targetOf (request).rfind ("/ping.php", 0) == 0 ? answerWith (textReply ("true")) : slowVersion;
    }, 64);
    ServicePin pin ({ service.url ("/"), nowhere().internetProbeUrl });
    NoticeCatcher catcher;

    for (int round = 0; round < 6; ++round)
    {
        auto processor = std::make_unique<TavikStudioAudioProcessor>();
        for (int window = 0; window < 4; ++window)
        {
            processor->notifyUpdate();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1 + window * (round % 3) * 10);
        }
        if (round % 2 == 0)
            EXPECT_TRUE (checkEnded (*processor));
        processor.reset(); // odd rounds: often in the middle of the exchange
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (AsyncTaskManager::getNumAbandonedThreadsStillRunning(), 0);
    EXPECT_GE (catcher.notices.size(), 3u); // at least every round that waited for its check
    for (const auto& notice : catcher.notices)
        EXPECT_EQ (notice.title, checkText ("新的更新1.0.5"));
}

// The update notice concerns the whole process: it shows in the window of every instance.
TEST (UpdateCheck, TheNoticeShowsInEveryInstancesWindow)
{
    LoopbackService loopback (textReply ("1.0.5\n"));
    FakeDesktop desktop;

    TavikStudioAudioProcessor checking, checked;
    checked.updateChecked = true; // only the first instance asks
    std::unique_ptr<juce::AudioProcessorEditor> windows[] = { std::unique_ptr<juce::AudioProcessorEditor> (checked.createEditorIfNeeded()),
                                                              std::unique_ptr<juce::AudioProcessorEditor> (checking.createEditorIfNeeded()) };
    auto toasts = [] (std::unique_ptr<juce::AudioProcessorEditor>& w) -> auto&
    {
        return dynamic_cast<TavikStudioAudioProcessorEditor&> (*w).notificationPanel.notifications;
    };
    ASSERT_TRUE (pumpUntil ([&] { return toasts (windows[0]).size() + toasts (windows[1]).size() >= 2; }));
    EXPECT_TRUE (checkEnded (checking));
    for (auto& w : windows)
    {
        ASSERT_EQ (toasts (w).size(), 1u);
        EXPECT_EQ (toasts (w)[0]->titleLabel.getText(), checkText ("新的更新1.0.5"));
    }
}
