#pragma once

#include "shell/sequencer/TSVector.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace sequencer
{
class Sequencer;
class TimeManager;

// A time value with its unit.
struct ATime
{
    enum Unit : uint8_t
    {
        samples = 1,
        milliseconds = 2,
        quarterNotes = 3
    };

    uint8_t unit = quarterNotes;
    double value = 0.0;
    TimeManager* timeManager = nullptr;

    // The same time in another unit, through the time manager's sample rate and tempo map.
    // Samples and milliseconds come out whole (truncated toward zero). Without a usable
    // sample rate or tempo every conversion that needs it gives 0, never a non-finite value.
    static ATime convert (const ATime& time, uint8_t targetUnit);
};

template <typename TimeType>
struct TimePlayer
{
    std::atomic<bool> playing { false };
    std::atomic<double> timeValue { 0.0 };
    uint8_t timeUnit = ATime::quarterNotes;
    std::atomic<TimeManager*> timeManager { nullptr };

    TimeType getTime() const { return { timeUnit, timeValue.load(), timeManager.load() }; }
};

class TimeManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onPlayStateChange (bool playing) = 0;
        virtual void onTimePositionChange (ATime time, bool fromPlayer) = 0;
    };

    struct RateAndBlock
    {
        double sampleRate = 0.0;
        int32_t blockSize = 0;
    };

    explicit TimeManager (Sequencer& owner);

    // Through the engine's tempo map; 0 with no tempo or an unusable one.
    double qntimeToMillis (const double& quarterNotes) const;
    double millisToQNTime (const double& millis) const;

    void setTime (ATime time, bool notify);

    void setRateAndBlock (double sampleRate, int blockSize)
    {
        const juce::SpinLock::ScopedLockType sl (rateLock);
        rateAndBlock = { sampleRate, (int32_t) blockSize };
    }

    RateAndBlock getRateAndBlock() const
    {
        const juce::SpinLock::ScopedLockType sl (rateLock);
        return rateAndBlock;
    }
    double getSampleRate() const { return getRateAndBlock().sampleRate; }

    void addListener (Listener* l) { listeners.push_back (l); }
    void removeListener (Listener* l);

    const std::shared_ptr<TimePlayer<ATime>> player;
    Sequencer& sequencer;

private:
    // Rate and block size change together: a reader never sees the rate of one
    // prepareToPlay with the block size of another. The lock is held only to copy them.
    mutable juce::SpinLock rateLock;
    RateAndBlock rateAndBlock;
    TSVector<Listener*> listeners;
    std::vector<Listener*> listenerScratch; // setTime's copy; setTime runs inside the engine's block only
};

// The engine's own listener; the engine only ever reports positions not coming from the player.
class SequencerTimeManagerListener : public TimeManager::Listener
{
public:
    explicit SequencerTimeManagerListener (Sequencer& s) : sequencer (s) {}
    void onPlayStateChange (bool) override {}
    void onTimePositionChange (ATime, bool fromPlayer) override;

private:
    Sequencer& sequencer;
};
} // namespace sequencer
