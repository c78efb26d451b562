/*
 * Converts times between samples, milliseconds and quarter notes and compares them with values
 * worked out by hand. A time carries its unit, its value and a pointer to the time manager, which
 * supplies the tempo map and the sample rate. Sample conversions therefore need prepareToPlay
 * first, and quarter notes need a usable tempo. Where either is lacking, or the input is not
 * finite, the result is zero.
 */
#include <gtest/gtest.h>

#include "shell/sequencer/Sequencer.h"

#include <cmath>
#include <limits>

using sequencer::ATime;

namespace
{
struct Case
{
    const char* what;
    uint8_t from;
    double value;
    uint8_t to;
    double expected;
};

double convert (sequencer::Sequencer& s, uint8_t from, double value, uint8_t to)
{
    // The time only borrows the manager, so the sequencer has to outlive the call.
    return ATime::convert ({ from, value, s.timeManager.get() }, to).value;
}
} // namespace

TEST (TimeBase, ConvertsThroughOneTempoOf120)
{
    sequencer::Sequencer s;
    s.prepareToPlay (512, 44100.0);

    // At 120 a quarter note lasts 60000 / 120 = 500 ms, which is 0.5 * 44100 = 22050 samples.
    // Samples and milliseconds are cut to whole numbers even when the unit stays the same; quarter
    // notes are not.
    const Case cases[] = {
        { "1 qn is 500 ms", ATime::quarterNotes, 1.0, ATime::milliseconds, 500.0 },
        { "1000 ms is 2 qn", ATime::milliseconds, 1000.0, ATime::quarterNotes, 2.0 },
        { "1 qn is 22050 samples", ATime::quarterNotes, 1.0, ATime::samples, 22050.0 },
        { "1.5 qn is 750 ms", ATime::quarterNotes, 1.5, ATime::milliseconds, 750.0 },
        { "0.9 ms truncates to 0 ms", ATime::milliseconds, 0.9, ATime::milliseconds, 0.0 },
        { "samples truncate", ATime::samples, 10.7, ATime::samples, 10.0 },
        { "44100 samples are 1000 ms", ATime::samples, 44100.0, ATime::milliseconds, 1000.0 },
        { "22050 samples are 1 qn", ATime::samples, 22050.0, ATime::quarterNotes, 1.0 },
        { "10 ms are 441 samples", ATime::milliseconds, 10.0, ATime::samples, 441.0 },
        { "quarter notes keep fractions", ATime::quarterNotes, 0.25, ATime::quarterNotes, 0.25 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (convert (s, c.from, c.value, c.to), c.expected) << c.what;
}

TEST (TimeBase, WalksATempoMapOfSeveralEvents)
{
    sequencer::Sequencer s;
    auto& tempo = s.getTempoTrack();
    // A new sequencer already has a tempo at 0, which would stand beside the one added next.
    tempo.clearTimedObjectOfType<sequencer::TempoEvent>();
    tempo.addTempo (120.0, 0.0);
    tempo.addTempo (60.0, 4.0);

    // The first 4 quarter notes at 120 take 2000 ms and the other 2 at 60 take another 2000 ms, so
    // the walk has to change tempo at position 4.
    EXPECT_DOUBLE_EQ (s.timeManager->qntimeToMillis (6.0), 4000.0);
    EXPECT_DOUBLE_EQ (s.timeManager->millisToQNTime (4000.0), 6.0);
    // This time ends inside the first section, 2 * 500 ms, so the later tempo must have no effect.
    EXPECT_DOUBLE_EQ (s.timeManager->qntimeToMillis (2.0), 1000.0);
    EXPECT_DOUBLE_EQ (s.timeManager->millisToQNTime (1000.0), 2.0);
}

TEST (TimeBase, UnusableInputsGiveZeroNeverANonFiniteValue)
{
    sequencer::Sequencer s; // never prepared: sample rate 0
    EXPECT_EQ (convert (s, ATime::samples, 1000.0, ATime::milliseconds), 0.0);
    EXPECT_EQ (convert (s, ATime::samples, 1000.0, ATime::quarterNotes), 0.0);
    EXPECT_EQ (convert (s, ATime::milliseconds, 1000.0, ATime::samples), 0.0);

    // With a valid rate and tempo in place, the next two zeros come from the non-finite input
    // alone.
    s.prepareToPlay (512, 48000.0);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ (convert (s, ATime::quarterNotes, inf, ATime::samples), 0.0);
    EXPECT_EQ (convert (s, ATime::milliseconds, std::nan (""), ATime::quarterNotes), 0.0);

    // A tempo of 0 that slipped into the map must not divide anything.
    s.getTempoTrack().clearTimedObjectOfType<sequencer::TempoEvent>();
    s.getTempoTrack().addTempo (0.0, 0.0);
    EXPECT_EQ (convert (s, ATime::milliseconds, 1000.0, ATime::quarterNotes), 0.0);
    EXPECT_EQ (convert (s, ATime::quarterNotes, 1.0, ATime::samples), 0.0);

    s.getTempoTrack().clearTimedObjectOfType<sequencer::TempoEvent>();
    EXPECT_EQ (s.timeManager->qntimeToMillis (1.0), 0.0);
}

TEST (TimeBase, ATimeWithoutManagerOrWithABadUnitConvertsToZero)
{
    EXPECT_EQ (ATime::convert ({ ATime::quarterNotes, 3.0, nullptr }, ATime::milliseconds).value, 0.0);

    sequencer::Sequencer s;
    s.prepareToPlay (512, 44100.0);
    // 7 is no known unit, and an unknown source gives zero.
    EXPECT_EQ (ATime::convert ({ 7, 3.0, s.timeManager.get() }, ATime::milliseconds).value, 0.0);

    // An unknown target returns the input as it was: 3.5 keeps its fraction, unlike a conversion
    // from milliseconds to milliseconds.
    const auto unchanged = ATime::convert ({ ATime::milliseconds, 3.5, s.timeManager.get() }, 9);
    EXPECT_EQ (unchanged.unit, ATime::milliseconds);
    EXPECT_EQ (unchanged.value, 3.5);
}

TEST (TimeBase, SetTimeStoresThePlayerTimeInQuarterNotesAndLeavesThePlayHead)
{
    sequencer::Sequencer s;
    s.prepareToPlay (512, 44100.0);
    s.timeManager->setTime ({ ATime::samples, 44100.0, s.timeManager.get() }, false);

    // 44100 samples are one second, which is 2 quarter notes at 120.
    EXPECT_DOUBLE_EQ (s.timeManager->player->getTime().value, 2.0);
    EXPECT_EQ (s.playHead->position.load(), 0);
}
