/*
 * Checks the typed event bus and the way components find it. Posting puts an event in a queue, and
 * dispatchAll later hands it to the receivers registered for exactly its class, in registration
 * order. Most tests share one pattern: register small recorders that append to a common log, post,
 * dispatch and compare the whole log, so that order, repeats and omissions all show. The last test
 * looks up the bus through a chain of parent components.
 */
#include <gtest/gtest.h>

#include "shell/events/EventHandler.h"
#include "shell/events/GObject.h"

#include <string>
#include <vector>

namespace
{
struct Ping : EventHandler::Event
{
    explicit Ping (int n) : number (n) {}
    int number;
};

// Derives from Ping without adding anything, so a receiver of Ping would get it if matching went
// by base class.
struct LoudPing : Ping
{
    using Ping::Ping;
};

// Counts its own destructions, which makes the bus's ownership of queued events visible. The
// counter must outlive the bus.
struct Counted : EventHandler::Event
{
    explicit Counted (int* counterToUse) : counter (counterToUse) {}
    ~Counted() override { ++*counter; }
    int* counter;
};

struct Recorder
{
    std::vector<std::string>* log = nullptr;
    std::string name;
    EventHandler* bus = nullptr;
    int repostBelow = 0;

    void onPing (const Ping& p)
    {
        log->push_back (name + ":" + std::to_string (p.number));
        // Reposts from inside delivery. With a limit of 3, number 1 posts 11, and 11 is over the
        // limit, so the chain ends. The default limit of 0 never reposts the positive numbers used
        // here.
        if (p.number < repostBelow)
            bus->triggerEvent<Ping> (p.number + 10);
    }

    void onLoud (const LoudPing& p) { log->push_back (name + ":loud" + std::to_string (p.number)); }
    void onAny (const EventHandler::Event& e) { log->push_back (name + ":trigger" + std::to_string (e.typeKey)); }
};
} // namespace

TEST (EventHandler, DeliversInOrderIncludingEventsPostedDuringDelivery)
{
    EventHandler bus;
    std::vector<std::string> log;
    // This receiver reposts; the second one keeps the default limit and only logs.
    Recorder first { &log, "a", &bus, 3 };
    Recorder second { &log, "b", &bus };
    bus.addCaller (&first, &Recorder::onPing);
    bus.addCaller (&second, &Recorder::onPing);

    bus.triggerEvent<Ping> (1);
    bus.triggerEvent<Ping> (2);
    EXPECT_TRUE (log.empty()) << "posting must not deliver";

    bus.dispatchAll();
    // 11 and 12 were posted by receiver "a" and come after everything already waiting.
    EXPECT_EQ (log, (std::vector<std::string> { "a:1", "b:1", "a:2", "b:2", "a:11", "b:11", "a:12", "b:12" }));
    // The dispatch must go on until the events posted during delivery are gone too, not just the
    // two that were waiting at the start.
    EXPECT_EQ (bus.getNumQueued(), 0u);
}

TEST (EventHandler, MatchesExactClassOnly)
{
    EventHandler bus;
    std::vector<std::string> log;
    Recorder r { &log, "r" };
    bus.addCaller (&r, &Recorder::onPing);
    bus.addCaller (&r, &Recorder::onLoud);

    int dropped = 0;
    bus.triggerEvent<LoudPing> (5);
    bus.triggerEvent<Counted> (&dropped); // nobody listens: deleted silently
    bus.dispatchAll();

    // One entry proves two things: the derived event reached its own handler, and it did not reach
    // the handler for its base class.
    EXPECT_EQ (log, (std::vector<std::string> { "r:loud5" }));
    // An event without a receiver must still be deleted once, or it would leak.
    EXPECT_EQ (dropped, 1);
    EXPECT_NE (EventHandler::typeKeyOf<Ping>(), EventHandler::typeKeyOf<LoudPing>());
    // Key 0 is kept for the bare base event, so a real event class must not have it.
    EXPECT_NE (EventHandler::typeKeyOf<Ping>(), 0u);
}

TEST (EventHandler, OverloadedHandlersAreRegisteredByNamingTheEventClass)
{
    struct Controller
    {
        std::vector<std::string> seen;
        void dispatch (const Ping& p) { seen.push_back ("ping" + std::to_string (p.number)); }
        void dispatch (const LoudPing& p) { seen.push_back ("loud" + std::to_string (p.number)); }
    } controller;

    EventHandler bus;
    // The member name is overloaded, so the compiler can't deduce the event class; naming it in
    // the template arguments picks the overload.
    bus.addCaller<Controller, Ping> (&controller, &Controller::dispatch);
    bus.addCaller<Controller, LoudPing> (&controller, &Controller::dispatch);
    bus.triggerEvent<Ping> (1);
    bus.triggerEvent<LoudPing> (2);
    bus.dispatchAll();
    // Removes the Ping registration alone. The one for LoudPing, with the same owner and method
    // name, must go on working, hence "loud4" but no "ping3".
    bus.removeCaller<Controller, Ping> (&controller, &Controller::dispatch);
    bus.triggerEvent<Ping> (3);
    bus.triggerEvent<LoudPing> (4);
    bus.dispatchAll();
    EXPECT_EQ (controller.seen, (std::vector<std::string> { "ping1", "loud2", "loud4" }));
}

TEST (EventHandler, DuplicateRegistrationReceivesTwiceAndRemoveTakesOneAtATime)
{
    EventHandler bus;
    std::vector<std::string> log;
    Recorder r { &log, "r" };
    Recorder other { &log, "o" };
    bus.addCaller (&r, &Recorder::onPing);
    bus.addCaller (&r, &Recorder::onPing);

    bus.removeCaller (&other, &Recorder::onPing); // no match: no effect
    bus.triggerEvent<Ping> (1);
    bus.dispatchAll();
    EXPECT_EQ (log.size(), 2u);

    log.clear();
    // Two equal registrations exist and this takes away one, so the next event is logged once
    // instead of twice.
    bus.removeCaller (&r, &Recorder::onPing);
    bus.triggerEvent<Ping> (2);
    bus.dispatchAll();
    EXPECT_EQ (log, (std::vector<std::string> { "r:2" }));

    log.clear();
    bus.removeCaller (&r, &Recorder::onPing);
    bus.triggerEvent<Ping> (3);
    bus.dispatchAll();
    EXPECT_TRUE (log.empty());
}

TEST (EventHandler, OnTriggerIsToldOncePerPostWithABareEvent)
{
    EventHandler bus;
    std::vector<std::string> log;
    Recorder r { &log, "t" };
    // The hook's receiver is typed for the base Event and is handed over as a unique_ptr, so the
    // bus owns it.
    bus.setOnTrigger (std::make_unique<EventHandler::CallerTypeObject<Recorder, EventHandler::Event>> (&r, &Recorder::onAny));

    bus.triggerEvent<Ping> (1);
    bus.triggerEvent<Ping> (2);
    // Both entries are there before any dispatch, so the hook runs within the post itself. Key 0
    // shows that it gets a bare event and not the Ping.
    EXPECT_EQ (log, (std::vector<std::string> { "t:trigger0", "t:trigger0" }));

    bus.dispatchAll(); // never calls onTrigger
    EXPECT_EQ (log.size(), 2u);
}

TEST (EventHandler, ReceiverRemovedDuringDeliveryIsNotCalledAgain)
{
    struct SelfRemover
    {
        EventHandler* bus;
        std::vector<std::string>* log;
        Recorder* victim;
        void onPing (const Ping& p)
        {
            log->push_back ("remover:" + std::to_string (p.number));
            // Removes the other receiver while the bus is going through its receivers for this
            // very event, so the bus must cope with a list that changes under it.
            bus->removeCaller (victim, &Recorder::onPing);
        }
    };

    EventHandler bus;
    std::vector<std::string> log;
    Recorder victim { &log, "victim" };
    SelfRemover remover { &bus, &log, &victim };
    // Registered before the victim so that it is called first; the other way round the victim
    // would have logged the event already.
    bus.addCaller (&remover, &SelfRemover::onPing);
    bus.addCaller (&victim, &Recorder::onPing);

    bus.triggerEvent<Ping> (1);
    bus.dispatchAll();
    EXPECT_EQ (log, (std::vector<std::string> { "remover:1" }));
}

TEST (EventHandler, NullOwnerOrMemberAndForeignEventsAreSkipped)
{
    EventHandler::CallerTypeObject<Recorder, Ping> noOwner (nullptr, &Recorder::onPing);
    std::vector<std::string> log;
    Recorder r { &log, "r" };
    EventHandler::CallerTypeObject<Recorder, Ping> noMember (&r, nullptr);
    EventHandler::CallerTypeObject<Recorder, LoudPing> loudOnly (&r, &Recorder::onLoud);

    const Ping ping (1);
    noOwner.call (ping);
    noMember.call (ping);
    // The receiver expects LoudPing and is given a plain Ping. It has to check the event's class
    // before casting, or it would treat the object as something it isn't.
    loudOnly.call (ping);
    EXPECT_TRUE (log.empty());

    // Equality goes by owner, member and event class and not by object identity, which lets
    // removal work with a freshly built receiver.
    EXPECT_TRUE (loudOnly.equals (EventHandler::CallerTypeObject<Recorder, LoudPing> (&r, &Recorder::onLoud)));
    EXPECT_FALSE (loudOnly.equals (noMember));
}

TEST (EventHandler, DestroyingTheBusDeletesQueuedEventsUndelivered)
{
    int destroyed = 0;
    std::vector<std::string> log;
    Recorder r { &log, "r" };
    {
        EventHandler bus;
        // A receiver for Ping is registered, so the log would show it if the destructor delivered
        // the queue instead of discarding it.
        bus.addCaller (&r, &Recorder::onPing);
        bus.triggerEvent<Counted> (&destroyed);
        bus.triggerEvent<Counted> (&destroyed);
        bus.triggerEvent<Ping> (1);
    }
    EXPECT_EQ (destroyed, 2);
    EXPECT_TRUE (log.empty());
}

namespace
{
// Ends the search: it answers with its own bus instead of asking its parent.
struct BusOwner : GObject
{
    EventHandler* bus = nullptr;
    EventHandler* getEventHandler() const override { return bus; }
};
} // namespace

TEST (GObject, FindsTheBusThroughItsParentsAndStopsAtAPlainComponent)
{
    EventHandler bus;
    BusOwner top;
    top.bus = &bus;
    Panel middle;
    Editor leaf;
    top.addAndMakeVisible (middle);
    middle.addAndMakeVisible (leaf);
    // Neither the leaf nor the middle panel has a bus of its own, so the question goes up two
    // levels to the owner.
    EXPECT_EQ (leaf.getEventHandler(), &bus);

    Editor orphan;
    EXPECT_EQ (orphan.getEventHandler(), nullptr);

    // A plain juce::Component can't answer the question, so the search ends at it and gives null,
    // just as it does for an editor without a parent.
    juce::Component plain;
    Panel underPlain;
    Editor deep;
    plain.addAndMakeVisible (underPlain);
    underPlain.addAndMakeVisible (deep);
    EXPECT_EQ (deep.getEventHandler(), nullptr);

    // The start values are the opposite of what is expected, so the checks fail if the call leaves
    // them untouched.
    bool selfClicks = true, childClicks = false;
    middle.getInterceptsMouseClicks (selfClicks, childClicks);
    // A panel lets clicks through to what lies behind it while its children still get theirs. An
    // editor takes clicks and keyboard focus itself.
    EXPECT_FALSE (selfClicks);
    EXPECT_TRUE (childClicks);
    EXPECT_FALSE (middle.getWantsKeyboardFocus());
    leaf.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_TRUE (selfClicks);
    EXPECT_TRUE (leaf.getWantsKeyboardFocus());
}
