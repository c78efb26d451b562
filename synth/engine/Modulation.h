#pragma once

// Per-voice modulation links: a Source pushes values through its TargetList to Targets,
// whose callbacks add into accumulators owned by the modulated objects.

#include <atomic>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

enum class ProcessType : int
{
    audioRate = 0,   // envelopes
    controlRate = 1  // LFOs, once per control tick
};

class Target
{
public:
    virtual ~Target() = default;
    virtual void receiveFromSource (double value, ProcessType type, double amount) = 0;
};

class LambdaTarget : public Target
{
public:
    using Callback = std::function<void (double value, ProcessType type, double amount)>;

    LambdaTarget() = default;
    explicit LambdaTarget (Callback cb) : callback (std::move (cb)) {}

    // Final, so that a push can call it without going through the virtual table.
    void receiveFromSource (double value, ProcessType type, double amount) final
    {
        if (callback)
            callback (value, type, amount);
    }

    Callback callback;
};

template <typename... Args>
class TargetList
{
public:
    // One link's way of reaching its target.
    class Caller
    {
    public:
        virtual ~Caller() = default;
        virtual void call (Args... args) = 0;
        virtual bool equal (const Caller* other) const = 0;     // same object and member
        virtual bool equalObj (const Caller* other) const = 0;  // same object, any member
    };

    template <typename T>
    class Listener : public Caller
    {
    public:
        using Member = void (T::*) (Args...);

        Listener (T* objectToCall, Member memberToCall) : object (objectToCall), member (memberToCall) {}

        void call (Args... args) override
        {
            if (object != nullptr && member != nullptr)
                (object->*member) (args...);
        }

        bool equal (const Caller* other) const override
        {
            auto* o = dynamic_cast<const Listener*> (other);
            return o != nullptr && o->object == object && o->member == member;
        }

        bool equalObj (const Caller* other) const override
        {
            auto* o = dynamic_cast<const Listener*> (other);
            return o != nullptr && o->object == object;
        }

        T* object;
        Member member;
    };

    // The amount is written by the message thread and read once per push by the audio thread.
    class Link
    {
    public:
        explicit Link (std::unique_ptr<Caller> c, double a = 0.0, LambdaTarget* direct = nullptr)
            : caller (std::move (c)), lambda (direct), amount (a)
        {
        }
        Link (Link&& other) noexcept : caller (std::move (other.caller)), lambda (other.lambda), amount (other.getAmount()) {}
        Link& operator= (Link&& other) noexcept
        {
            caller = std::move (other.caller);
            lambda = other.lambda;
            setAmount (other.getAmount());
            return *this;
        }

        // Calls the caller; a lambda target's callback is reached without the two virtual calls
        // in between. Pushes run at every control tick of every voice.
        template <typename... CallArgs>
        void call (CallArgs... args)
        {
            if constexpr (std::is_same_v<std::tuple<Args...>, std::tuple<double, ProcessType, double>>)
                if (lambda != nullptr)
                    return lambda->LambdaTarget::receiveFromSource (args...);
            caller->call (args...);
        }

        double getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }
        void setAmount (double a) noexcept { amount.store (a, std::memory_order_relaxed); }

        std::unique_ptr<Caller> caller;

    private:
        LambdaTarget* lambda; // the target, when the caller only calls its receiveFromSource
        std::atomic<double> amount;
    };

    TargetList() = default;
    TargetList (const TargetList&) = delete;
    TargetList& operator= (const TargetList&) = delete;
    TargetList (TargetList&&) = default;
    TargetList& operator= (TargetList&&) = default;

    template <typename T>
    void add (T& target, typename Listener<T>::Member member, double amount = 0.0)
    {
        LambdaTarget* direct = nullptr;
        if constexpr (std::is_same_v<typename Listener<T>::Member, void (Target::*) (double, ProcessType, double)>)
            if (member == &Target::receiveFromSource)
                direct = dynamic_cast<LambdaTarget*> (&target);
        links.emplace_back (std::make_unique<Listener<T>> (&target, member), amount, direct);
    }

    // Calls every link whose amount is not 0, in order: for the render, where a link at 0 would
    // add value x 0, which is nothing for the finite values sources push.
    template <typename... CallArgs>
    void callLinked (CallArgs... leadingArgs)
    {
        for (auto& link : links)
            if (const auto amount = link.getAmount(); amount != 0.0)
                link.call (leadingArgs..., amount);
    }

    // Calls every link in order, zero amounts included.
    template <typename... CallArgs>
    void callAll (CallArgs... leadingArgs)
    {
        for (auto& link : links)
            link.call (leadingArgs..., link.getAmount());
    }

    // First link whose caller equals the probe, or nullptr.
    Link* find (const Caller& probe)
    {
        for (auto& link : links)
            if (link.caller->equal (&probe))
                return &link;
        return nullptr;
    }

    int size() const noexcept { return (int) links.size(); }
    Link& operator[] (int index) { return links[(size_t) index]; }
    const Link& operator[] (int index) const { return links[(size_t) index]; }
    auto begin() { return links.begin(); }
    auto end() { return links.end(); }
    auto begin() const { return links.begin(); }
    auto end() const { return links.end(); }

private:
    std::vector<Link> links;
};

using ModulationTargetList = TargetList<double, ProcessType, double>;

class Source
{
public:
    Source() = default;
    virtual ~Source() = default;
    Source (Source&&) = default;
    Source& operator= (Source&&) = default;

    // Pushes (value, type, link amount) to every link in list order.
    void send (double value, ProcessType type) { targets.callAll (value, type); }

    // As send(), skipping links at amount 0.
    void sendToLinked (double value, ProcessType type) { targets.callLinked (value, type); }

    // Whether any link has a non-zero amount: pushes through links at 0 add nothing.
    bool hasDepth() const noexcept
    {
        for (const auto& link : targets)
            if (link.getAmount() != 0.0)
                return true;
        return false;
    }

    // Links this source to a target with amount 0.
    void addTarget (Target& target) { targets.add<Target> (target, &Target::receiveFromSource, 0.0); }

    // The link to the given target, or nullptr; used to set modulation depths.
    ModulationTargetList::Link* findLink (Target& target)
    {
        const ModulationTargetList::Listener<Target> probe (&target, &Target::receiveFromSource);
        return targets.find (probe);
    }

    ModulationTargetList targets;
};
