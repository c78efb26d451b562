/*
 * Checks how events travel as XML text from a sender to the windows of one plugin instance or of
 * all of them, and how a notification's OK action gets across. A function can't be put in XML, so
 * it is parked in a registry and the text carries its id; the first receiver to take that id gets
 * the function. Sending only queues the message, so tests send, pump the loop and then look at
 * what the windows recorded. The last tests use the registry, the event bus and the preset name
 * parsing without a broadcast.
 */
#include <gtest/gtest.h>

#include "shell/events/Broadcast.h"
#include "shell/events/Events.h"

namespace
{
// Stands for one shell window: parses the broadcast and takes a notification's OK action.
struct Window : juce::ActionListener
{
    // The instance is an event bus address used as identity. Without one the window hears the
    // messages of all instances.
    explicit Window (ProcessBroadcast::Origin instance = ProcessBroadcast::everyInstance) { ProcessBroadcast::addListener (this, instance); }
    ~Window() override { ProcessBroadcast::removeListener (this); }

    void actionListenerCallback (const juce::String& text) override
    {
        // Every text is recorded, while only a notification gives up its action. Taking one that
        // is already gone yields an empty function, which isn't stored.
        received.add (text);
        auto tree = juce::ValueTree::fromXml (text);
        if (tree.hasType ("NotificationEvent"))
            if (auto action = NotificationEvent::takeFunction ((juce::int64) tree.getProperty ("on-ok-clicked")))
                okActions.push_back (std::move (action));
    }

    juce::StringArray received;
    std::vector<NotificationEvent::Action> okActions;
};

// Always runs the loop for the full 50 ms, so it can also show that something did not arrive.
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace

TEST (Broadcast, PresetEventReachesEveryWindowAsParsableXml)
{
    Window a, b;
    PresetEvent (showPresetBrowser).send (ProcessBroadcast::everyInstance);
    EXPECT_TRUE (a.received.isEmpty()) << "delivery is asynchronous";
    pumpMessages();

    ASSERT_EQ (a.received.size(), 1);
    ASSERT_EQ (b.received, a.received);
    const auto& text = a.received[0];
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // The attribute order is part of the expected text, so a reordering fails here even though
    // parsing would still succeed.
    EXPECT_LT (text.indexOf ("_type"), text.indexOf ("_programNumber"));
    EXPECT_LT (text.indexOf ("_programNumber"), text.indexOf ("_newName"));

    const auto back = PresetEvent::fromValueTree (juce::ValueTree::fromXml (text));
    // Only the type was given when sending, so the round trip must also bring back the defaults:
    // program number -1 and an empty name.
    EXPECT_EQ (back.type, 3);
    EXPECT_EQ (back.programNumber, -1);
    EXPECT_TRUE (back.newName.isEmpty());
}

TEST (Broadcast, AWindowClosedBeforeDeliveryIsNotCalled)
{
    Window stays;
    auto closes = std::make_unique<Window>();
    PresetEvent (showPresetBrowser).send (ProcessBroadcast::everyInstance);
    // The window goes away between sending and delivery. The message is already queued, so
    // delivery must look at who is still registered.
    closes.reset();
    pumpMessages();
    EXPECT_EQ (stays.received.size(), 1);
}

TEST (Broadcast, NotificationOkActionGoesToTheFirstWindowOnly)
{
    // The registry is shared by the whole process and other tests may have left entries, so the
    // test compares against its size now instead of against zero.
    const auto parkedBefore = []
    {
        const juce::ScopedLock sl (NotificationEvent::_lock);
        return NotificationEvent::_functions.size();
    }();

    Window first, second;
    int clicks = 0;
    NotificationEvent ("", "Update available", true, [&clicks] { ++clicks; }).send (ProcessBroadcast::everyInstance);
    NotificationEvent ("T", "no action", false).send (ProcessBroadcast::everyInstance);
    pumpMessages();

    ASSERT_EQ (first.received.size(), 2);
    ASSERT_EQ (second.received.size(), 2);
    // Both windows get the same text with the same id, but the first takes the function out, so
    // the second finds nothing.
    ASSERT_EQ (first.okActions.size(), 1u);
    EXPECT_TRUE (second.okActions.empty());
    first.okActions[0]();
    EXPECT_EQ (clicks, 1);

    const auto plain = juce::ValueTree::fromXml (first.received[1]);
    EXPECT_EQ (plain.getProperty ("title").toString(), "T");
    EXPECT_EQ (plain.getProperty ("message").toString(), "no action");
    EXPECT_FALSE ((bool) plain.getProperty ("has-ok-button"));
    // Id 0 stands for "no action parked".
    EXPECT_EQ ((juce::int64) plain.getProperty ("on-ok-clicked"), 0);

    const auto withOk = juce::ValueTree::fromXml (first.received[0]);
    EXPECT_TRUE ((bool) withOk.getProperty ("has-ok-button"));
    // The registry may be read only under its lock. Its size is back at the starting value because
    // the one parked action was taken.
    const juce::ScopedLock sl (NotificationEvent::_lock);
    EXPECT_EQ (NotificationEvent::_functions.size(), parkedBefore);
}

// Two instances' windows and a listener of no instance: what one instance sends reaches its own
// window (and the listener of all), what is sent to every instance reaches all three.
TEST (Broadcast, AnInstancesMessagesReachOnlyItsOwnWindows)
{
    // Three buses serve purely as instance identities here; nothing is posted on them.
    EventHandler busA, busB, busWithoutWindow;
    Window a (&busA), b (&busB), all;
    int clicks = 0;

    PresetEvent (showPresetBrowser).send (&busA);
    NotificationEvent ("", "Delete?", true, [&clicks] { ++clicks; }).send (&busB);
    NotificationEvent ("", "Update available").send (ProcessBroadcast::everyInstance);
    pumpMessages();

    // Window a gets its own preset event plus the update notice, so 2. Window b likewise gets 2,
    // and the unbound listener gets all 3 messages.
    EXPECT_EQ (a.received.size(), 2);
    EXPECT_TRUE (a.received[0].contains ("PresetEvent"));
    EXPECT_TRUE (a.received[1].contains ("Update available"));
    EXPECT_EQ (b.received.size(), 2);
    EXPECT_TRUE (b.received[0].contains ("Delete?"));
    EXPECT_TRUE (b.received[1].contains ("Update available"));
    EXPECT_EQ (all.received.size(), 3);

    // The OK action went to the instance's window (the listener of all came later).
    ASSERT_EQ (b.okActions.size(), 1u);
    EXPECT_TRUE (a.okActions.empty());
    b.okActions[0]();
    EXPECT_EQ (clicks, 1);

    // Counts who would hear a message: for busA its window and the unbound listener, 2; for every
    // instance all 3; for a bus without a window just the unbound listener, 1.
    EXPECT_EQ (ProcessBroadcast::getNumListeners (&busA), 2);
    EXPECT_EQ (ProcessBroadcast::getNumListeners (ProcessBroadcast::everyInstance), 3);
    EXPECT_EQ (ProcessBroadcast::getNumListeners (&busWithoutWindow), 1);
}

TEST (Broadcast, RegistryParksOnlyRealActionsAndGivesEachOnce)
{
    // Without a function nothing is parked and the id is 0.
    EXPECT_EQ (NotificationEvent ("", "m").pushFunction(), 0);

    int calls = 0;
    NotificationEvent withAction ("", "m", true, [&calls] { ++calls; });
    const auto id = withAction.pushFunction();
    auto taken = NotificationEvent::takeFunction (id);
    ASSERT_TRUE (taken);
    // The first take removed the entry, so a second take with the same id comes back empty.
    EXPECT_FALSE (NotificationEvent::takeFunction (id));
    taken();
    EXPECT_EQ (calls, 1);
}

TEST (Broadcast, NotificationPostedOnABusKeepsAnEmptyTitle)
{
    struct Sink
    {
        NotificationEvent last;
        void onNotification (const NotificationEvent& e) { last = e; }
    } sink;

    EventHandler bus;
    bus.addCaller (&sink, &Sink::onNotification);
    // The bytes are passed through CharPointer_UTF8 so that JUCE reads them as UTF-8, on both
    // sides of the comparison.
    bus.triggerEvent<NotificationEvent> ("", juce::String (juce::CharPointer_UTF8 ("\xe6\x9b\xb4\xe6\x96\xb0")));
    // The bus delivers directly inside this call, so no message loop is needed.
    bus.dispatchAll();
    EXPECT_TRUE (sink.last.title.isEmpty());
    EXPECT_EQ (sink.last.message, juce::String (juce::CharPointer_UTF8 ("\xe6\x9b\xb4\xe6\x96\xb0")));
    EXPECT_FALSE (sink.last.hasOkButton);
}

TEST (Broadcast, DeleteRequestSplitsNameAndCategoryAtTheFirstSeparator)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* category;
    };
    // Covers one separator, two and none. "A;;B;;User" splits after "A" and the rest, including
    // the second separator, stays in the category.
    for (const auto& c : { Case { "Aero;;Bass", "Aero", "Bass" },
                           Case { "A;;B;;User", "A", "B;;User" },
                           Case { "NoSeparator", "NoSeparator", "" } })
    {
        const auto [name, category] = PresetEvent (deletePreset, -1, c.text).getNameAndCategory();
        EXPECT_EQ (name, c.name) << c.text;
        EXPECT_EQ (category, c.category) << c.text;
    }
}
