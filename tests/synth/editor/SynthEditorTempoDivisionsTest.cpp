/*
 * Checks the conversions between a fraction of a whole note and its label, LFO length, delay
 * length, time and rate. Lookups go through a table of rows, and the time and rate functions take
 * the tempo as an argument, so the functions can be tested one by one.
 */
#include <gtest/gtest.h>

#include "synth/editor/TempoDivisions.h"

#include <cmath>
#include <limits>

using namespace TempoDivisions;

TEST (SynthEditorTempoDivisions, RowsAreOpenBelowAndClosedAbove)
{
    struct Case
    {
        // A value between two rows takes the longer one: 0.07 lies above 1/16, so it reads as
        // 1/12.
        float x;
        const char* text;
        // Quarters are four times the LFO length. The refresh value is 0.001 below the row's
        // bound, so looking it up again finds the same row: 0.249 still reads as 1/4.
        double lfo, quarters, refresh;
    };
    const Case cases[] = {
        { 4.0f, "4", 4.0, 16.0, 3.999 },
        { 0.7f, "1", 1.0, 4.0, 0.999 },
        { 0.5f, "1/2", 0.5, 2.0, 0.499 },
        { 0.26f, "1/2", 0.5, 2.0, 0.499 },
        { 0.25f, "1/4", 0.25, 1.0, 0.249 },
        { 0.07f, "1/12", 0.0833333358168602, 0.3333333432674408, 0.0823333358168602 },
        { 0.0625f, "1/16", 0.0625, 0.25, 0.0615 },
        { 0.04f, "1/24", 0.0416666679084301, 0.1666666716337204, 0.0406666679084301 },
        { 0.02f, "1/48", 0.02083333395421505, 0.0833333358168602, 0.01983333395421505 },
        { 0.001f, "1/64", 0.015625, 0.0625, 0.014624999999999999 },
        { 0.0f, "zero val", 1.0, 4.0, 0.999 },
        { -1.0f, "neg val", 1.0, 4.0, 0.999 },
        { 5.0f, "out of range", 1.0, 4.0, 0.999 },
        { std::numeric_limits<float>::quiet_NaN(), "Bad val", 1.0, 4.0, 0.999 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (textFor (c.x), juce::String (c.text)) << c.x;
        EXPECT_DOUBLE_EQ (lfoDivision (c.x), c.lfo) << c.x;
        EXPECT_DOUBLE_EQ (delayQuarterNotes (c.x), c.quarters) << c.x;
        EXPECT_NEAR (refreshValue (c.x), c.refresh, 1.0e-15) << c.x;
    }
    // Just above a bound belongs to the longer row.
    EXPECT_EQ (textFor (std::nextafter (0.25f, 1.0f)), "1/2");
}

TEST (SynthEditorTempoDivisions, AZeroTempoGivesNoInfiniteTimeOrRate)
{
    EXPECT_DOUBLE_EQ (*delayMilliseconds (1.0, 120.0), 500.0);
    // An unusable tempo gives an empty optional, so callers must test the result before
    // dereferencing it.
    EXPECT_FALSE (delayMilliseconds (1.0, 0.0).has_value());
    EXPECT_FALSE (delayMilliseconds (1.0, -5.0).has_value());
    EXPECT_FALSE (delayMilliseconds (1.0, std::numeric_limits<double>::infinity()).has_value());

    EXPECT_DOUBLE_EQ (lfoFrequency (0.25, 120.0), 2.0);
    EXPECT_EQ (lfoFrequency (0.25, 0.0), 0.0);
    EXPECT_EQ (lfoFrequency (0.0, 120.0), 0.0);

    // The inverse of lfoFrequency: 2 Hz at 120 BPM gives back a quarter note.
    EXPECT_FLOAT_EQ (beatRateFor (2.0f, 120.0f), 0.25f);
    EXPECT_FLOAT_EQ (beatRateFor (0.5f, 120.0f), 1.0f);
    EXPECT_FLOAT_EQ (beatRateFor (0.0f, 120.0f), 0.5f); // no rate: taken as 1 Hz
    EXPECT_TRUE (std::isfinite (beatRateFor (0.0f, 0.0f)));
}
