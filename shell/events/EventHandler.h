#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A per-controller typed event queue. Components post small event records with
// triggerEvent; dispatchAll later hands each record, on the message thread, to the
// receivers registered for its exact class. No lock: every producer, every
// registration and the dispatcher run on the message thread.
class EventHandler
{
public:
    struct Event
    {
        virtual ~Event() = default;

        // Key of the concrete class, written when posted; 0 in a bare Event.
        std::uint64_t typeKey = 0;
    };

    class Caller
    {
    public:
        virtual ~Caller() = default;
        virtual void call (const Event&) = 0;
        virtual bool equals (const Caller&) const = 0;
    };

    template <class Owner, class E>
    class CallerTypeObject final : public Caller
    {
    public:
        using Member = void (Owner::*) (const E&);

        CallerTypeObject (Owner* ownerToUse, Member memberToUse) : owner (ownerToUse), member (memberToUse) {}

        void call (const Event& event) override
        {
            if (owner == nullptr || member == nullptr)
                return;

            if constexpr (std::is_same_v<E, Event>)
            {
                (owner->*member) (event);
            }
            else
            {
                if (auto* typed = dynamic_cast<const E*> (&event))
                    (owner->*member) (*typed);
            }
        }

        bool equals (const Caller& other) const override
        {
            auto* same = dynamic_cast<const CallerTypeObject*> (&other);
            return same != nullptr && same->owner == owner && same->member == member;
        }

        Owner* owner = nullptr;
        Member member = nullptr;
    };

    // Distinct, non-zero key per event class: the address of a per-class object
    // (objects, unlike empty functions, are never folded together by the linker).
    template <class E>
    static std::uint64_t typeKeyOf()
    {
        static_assert (std::is_base_of_v<Event, E>);
        return static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (&TypeTag<E>::tag));
    }

    EventHandler() = default;
    virtual ~EventHandler();

    template <class E, class... Args>
    void triggerEvent (Args&&... args)
    {
        auto event = std::make_unique<E> (std::forward<Args> (args)...);
        event->typeKey = typeKeyOf<E>();
        queue.push_back (std::move (event));

        if (onTrigger != nullptr)
        {
            Event bare;
            onTrigger->call (bare);
        }
    }

    // Delivers everything queued, including events posted by receivers meanwhile.
    void dispatchAll();

    template <class Owner, class E>
    void addCaller (Owner* owner, void (Owner::*member) (const E&))
    {
        callers[typeKeyOf<E>()].push_back (std::make_shared<CallerTypeObject<Owner, E>> (owner, member));
    }

    // Removes the first receiver equal to (owner, member); later equal ones stay.
    template <class Owner, class E>
    void removeCaller (Owner* owner, void (Owner::*member) (const E&))
    {
        const CallerTypeObject<Owner, E> probe (owner, member);
        removeFirstEqual (callers[typeKeyOf<E>()], probe);
    }

    void setOnTrigger (std::unique_ptr<Caller> caller);

    size_t getNumQueued() const noexcept { return queue.size(); }

private:
    template <class E>
    struct TypeTag
    {
        static constexpr char tag = 0;
    };

    // Receivers are shared only so that delivery can walk a snapshot: a receiver
    // removed during delivery is skipped, one added meanwhile waits for the next event.
    using CallerList = std::vector<std::shared_ptr<Caller>>;

    static void removeFirstEqual (CallerList&, const Caller&);

    std::map<std::uint64_t, CallerList> callers;
    std::vector<std::unique_ptr<Event>> queue;
    std::unique_ptr<Caller> onTrigger;

    EventHandler (const EventHandler&) = delete;
    EventHandler& operator= (const EventHandler&) = delete;
};
