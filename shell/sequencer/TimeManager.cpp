/*
 * Converts times between samples, milliseconds and quarter notes, and keeps the current position
 * in the shared player. ATime::convert goes through milliseconds whenever it crosses between
 * samples and quarter notes. The two tempo conversions behind it take a fresh snapshot of the
 * sequencer's tempo map on each call and walk its segments, so a changed tempo counts from the
 * next call on. setTime runs convert, stores the result in the player's unit and can hand the
 * original time to the listeners.
 */
#include "shell/sequencer/TimeManager.h"

#include "shell/sequencer/Sequencer.h"

#include <array>
#include <cmath>

namespace sequencer
{
namespace
{
// NaN fails this test as well, so a value that passes can be divided by without giving an infinity
// from zero.
bool usable (double x) { return std::isfinite (x) && x > 0.0; }

double finiteOrZero (double x) { return std::isfinite (x) ? x : 0.0; }

double millisPerQuarter (double bpm) { return 60000.0 / bpm; }

// The tempo map read without allocating for the usual handful of events (conversions run
// on the audio thread every block).
class Tempos
{
public:
    explicit Tempos (const Sequencer& s)
    {
        const auto& track = s.getTempoTrack();
        count = track.copyTempos (fixed.data(), fixed.size());
        if (count > fixed.size())
        {
            // copyTempos returns the full number of events but fills at most 16 slots, so a map of
            // 17 or more is read again as a list. The count is taken from that second read,
            // because the map may have changed in between.
            overflow = track.getTemposList();
            count = overflow.size();
        }
        // A tempo that cannot be divided by would poison every conversion: the map counts as empty.
        for (size_t i = 0; i < count; ++i)
            if (! usable ((*this)[i].first) || ! std::isfinite ((*this)[i].second))
                count = 0;
    }

    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    const std::pair<double, double>& operator[] (size_t i) const { return overflow.empty() ? fixed[i] : overflow[i]; }
    const std::pair<double, double>& back() const { return (*this)[count - 1]; }

private:
    std::array<std::pair<double, double>, 16> fixed;
    std::vector<std::pair<double, double>> overflow;
    size_t count = 0;
};
} // namespace

TimeManager::TimeManager (Sequencer& owner)
    : player (std::make_shared<TimePlayer<ATime>>()), sequencer (owner)
{
    player->timeManager = this;
    listenerScratch.reserve (16);
}

// Adds up the duration of each whole segment before q, then the part of the segment that holds q.
// With 120 bpm at 0 and 60 bpm at 4, q = 6 gives 4 * 500 = 2000 ms for the first segment plus 2 *
// 1000 ms, so 4000 ms.
double TimeManager::qntimeToMillis (const double& q) const
{
    const Tempos tempos (sequencer);
    if (tempos.empty() || ! std::isfinite (q))
        return 0.0;
    // A sole tempo applies to the whole time line, so its position is not read.
    if (tempos.size() == 1)
        return finiteOrZero (millisPerQuarter (tempos[0].first) * q);

    double start = 0.0, millis = 0.0;
    for (size_t i = 0; i + 1 < tempos.size(); ++i)
    {
        // A segment lasts until the next event, which relies on the list being in ascending
        // position order.
        const double length = tempos[i + 1].second - tempos[i].second;
        if (start <= q && q < start + length)
            return finiteOrZero (millis + millisPerQuarter (tempos[i].first) * (q - start));
        millis += millisPerQuarter (tempos[i].first) * length;
        start += length;
    }
    return finiteOrZero (millis + millisPerQuarter (tempos.back().first) * (q - start));
}

// The inverse walk, with segment bounds measured in milliseconds. In the same map, 4000 ms lies
// past the first segment's 2000 ms, so the result is 4 + 2000 / 1000 = 6 quarters.
double TimeManager::millisToQNTime (const double& ms) const
{
    const Tempos tempos (sequencer);
    if (tempos.empty() || ! std::isfinite (ms))
        return 0.0;
    if (tempos.size() == 1)
        return finiteOrZero (ms / millisPerQuarter (tempos[0].first));

    double startMs = 0.0, quarters = 0.0;
    for (size_t i = 0; i + 1 < tempos.size(); ++i)
    {
        const double length = tempos[i + 1].second - tempos[i].second;
        const double lengthMs = millisPerQuarter (tempos[i].first) * length;
        if (startMs <= ms && ms < startMs + lengthMs)
            return finiteOrZero (quarters + (ms - startMs) / millisPerQuarter (tempos[i].first));
        startMs += lengthMs;
        quarters += length;
    }
    return finiteOrZero (quarters + (ms - startMs) / millisPerQuarter (tempos.back().first));
}

ATime ATime::convert (const ATime& time, uint8_t target)
{
    if (target < samples || target > quarterNotes)
        return time;

    // From here on a failed conversion still carries the target unit and the time manager, with
    // value 0. An unknown target, in contrast, returned the input untouched above.
    ATime out { target, 0.0, time.timeManager };
    auto* tm = time.timeManager;
    if (tm == nullptr || time.unit < samples || time.unit > quarterNotes || ! std::isfinite (time.value))
        return out;

    const double rate = tm->getSampleRate();
    const bool rateOk = usable (rate);
    double v = 0.0;

    switch (target)
    {
        case samples:
            if (time.unit == samples)
                v = std::trunc (time.value);
            else if (rateOk && time.unit == milliseconds)
                v = std::trunc (time.value / 1000.0 * rate);
            else if (rateOk)
                v = std::trunc (tm->qntimeToMillis (time.value) / 1000.0 * rate);
            break;

        case milliseconds:
            if (time.unit == samples)
                v = rateOk ? std::trunc (time.value * 1000.0 / rate) : 0.0;
            else if (time.unit == milliseconds)
                v = std::trunc (time.value);
            else
                v = std::trunc (tm->qntimeToMillis (time.value));
            break;

        // Quarter notes are the one target that keeps its fraction.
        default:
            if (time.unit == samples)
                v = rateOk ? tm->millisToQNTime (time.value * 1000.0 / rate) : 0.0;
            else if (time.unit == milliseconds)
                v = tm->millisToQNTime (time.value);
            else
                v = time.value;
            break;
    }

    out.value = finiteOrZero (v);
    return out;
}

void TimeManager::setTime (ATime time, bool notify)
{
    if (player->timeManager.load() == nullptr)
        player->timeManager = time.timeManager;

    // The conversion uses the manager carried by the time itself, not the player's, so a time
    // without a manager stores 0.
    auto converted = ATime::convert (time, player->timeUnit);
    player->timeValue.store (converted.value);

    if (! notify)
    {
        // Callbacks run over a copy of the list. They receive the time in its original unit, not
        // the converted value.
        listeners.copyInto (listenerScratch);
        for (auto* l : listenerScratch)
            l->onTimePositionChange (time, false);
        listenerScratch.clear();
    }
}

void TimeManager::removeListener (Listener* l)
{
    // Erases every entry equal to l, so a listener added twice is gone after one call; an unknown
    // pointer changes nothing.
    listeners.withLock ([l] (auto& items) { items.erase (std::remove (items.begin(), items.end(), l), items.end()); });
}

void SequencerTimeManagerListener::onTimePositionChange (ATime, bool fromPlayer)
{
    if (! fromPlayer)
        return;
    // Nothing drives the engine from its player in this plug-in.
}
} // namespace sequencer
