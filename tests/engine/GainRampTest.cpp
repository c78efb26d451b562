#include <gtest/gtest.h>

#include "synth/engine/GainRamp.h"

#include <cmath>
#include <vector>

namespace
{
struct FollowCase
{
    const char* name;
    int rampSteps;
    std::vector<float> targets;
};

// A sustained level plus a tremolo ramp: a new target at every step.
std::vector<float> movingTargets (int n)
{
    std::vector<float> t ((size_t) n);
    for (int j = 0; j < n; ++j)
        t[(size_t) j] = 0.8f + 0.1f * std::sin (0.05f * (float) j) + 1e-3f * (float) j;
    return t;
}

// Moving targets with stretches that keep theirs: a held level, a repeat inside a group of four,
// and a target equal to the one the ramp already heads for.
std::vector<float> targetsWithRepeats()
{
    auto t = movingTargets (60);
    for (int j = 10; j < 22; ++j)
        t[(size_t) j] = 0.5f;
    t[31] = t[30];
    t[45] = t[44];
    t[46] = t[44];
    return t;
}
} // namespace

// Every step retargeted, four at a time in closed form, against setTargetValue() then
// getNextValue() one by one: the values agree to float rounding, the ramp is left on the same
// target with the same count, so that it lands on it at the same step; ramps of one step or none
// and repeated targets go one by one, to the bit.
TEST (GainRamp, FollowingEachTargetMatchesSteppingOneByOne)
{
    const FollowCase cases[] = {
        { "every step moves, 48-step ramp", 48, movingTargets (37) },
        { "every step moves, 2-step ramp", 2, movingTargets (64) },
        { "repeats and held stretches", 48, targetsWithRepeats() },
        { "one-step ramp", 1, movingTargets (21) },
        { "no ramp", 0, movingTargets (21) },
        { "fewer than four", 48, movingTargets (3) },
    };
    for (const auto& c : cases)
    {
        for (const bool inPlace : { false, true })
        {
            GainRamp ramp (0.3f), reference (0.3f);
            ramp.reset (c.rampSteps);
            reference.reset (c.rampSteps);
            ramp.setTargetValue (0.9f); // already on its way somewhere
            reference.setTargetValue (0.9f);
            ramp.getNextValue();
            reference.getNextValue();

            const int n = (int) c.targets.size();
            auto out = c.targets;
            std::vector<float> separate ((size_t) n);
            ramp.followEach (out.data(), inPlace ? out.data() : separate.data(), n);
            const auto& followed = inPlace ? out : separate;

            const bool exact = c.rampSteps < 2;
            for (int j = 0; j < n; ++j)
            {
                reference.setTargetValue (c.targets[(size_t) j]);
                const float expected = reference.getNextValue();
                if (exact)
                    ASSERT_EQ (followed[(size_t) j], expected) << c.name << " step " << j;
                else
                    ASSERT_NEAR (followed[(size_t) j], expected, 1e-6f) << c.name << " step " << j;
            }
            EXPECT_EQ (ramp.getTargetValue(), reference.getTargetValue()) << c.name;
            EXPECT_NEAR (ramp.getCurrentValue(), reference.getCurrentValue(), exact ? 0.0f : 1e-6f) << c.name;

            // Left alone, both land on the target at the same step.
            for (int j = 0; j < c.rampSteps + 2; ++j)
            {
                ASSERT_EQ (ramp.isSmoothing(), reference.isSmoothing()) << c.name << " after " << j;
                const float a = ramp.getNextValue(), b = reference.getNextValue();
                if (! reference.isSmoothing())
                    ASSERT_EQ (a, b) << c.name << " after " << j;
                else
                    ASSERT_NEAR (a, b, 1e-6f) << c.name << " after " << j;
            }
        }
    }
}

// Following the targets plus an offset ramp's values gives, to the bit, what adding the offsets
// first and then following the sums gives, and leaves the offset ramp where stepping it does.
TEST (GainRamp, FollowingTargetsPlusOffsetsMatchesAddingThemFirst)
{
    struct Case
    {
        const char* name;
        int rampSteps, offsetSteps;
        float offsetTarget;
        std::vector<float> targets;
    };
    const Case cases[] = {
        { "offset ramping, targets moving", 48, 48, 0.2f, movingTargets (61) },
        { "offset landing within, repeats", 48, 10, -0.3f, targetsWithRepeats() },
        { "offset at rest, targets held", 48, 48, 0.0f, std::vector<float> (23, 0.4f) },
        { "no ramps", 0, 0, 0.1f, movingTargets (9) },
    };
    for (const auto& c : cases)
        for (const bool inPlace : { false, true })
        {
            GainRamp ramp (0.3f), reference (0.3f), offsets (0.05f), referenceOffsets (0.05f);
            for (auto* r : { &ramp, &reference })
                r->reset (c.rampSteps);
            for (auto* r : { &offsets, &referenceOffsets })
            {
                r->reset (c.offsetSteps);
                r->setTargetValue (c.offsetTarget);
            }
            const int n = (int) c.targets.size();
            auto sums = c.targets;
            for (auto& s : sums)
                s += referenceOffsets.getNextValue();
            reference.followEach (sums.data(), sums.data(), n);

            auto out = c.targets;
            std::vector<float> separate ((size_t) n);
            ramp.followEachPlus (out.data(), offsets, inPlace ? out.data() : separate.data(), n);
            const auto& followed = inPlace ? out : separate;
            EXPECT_EQ (followed, sums) << c.name;
            EXPECT_EQ (ramp.getCurrentValue(), reference.getCurrentValue()) << c.name;
            EXPECT_EQ (ramp.isSmoothing(), reference.isSmoothing()) << c.name;
            EXPECT_EQ (offsets.getCurrentValue(), referenceOffsets.getCurrentValue()) << c.name;
            EXPECT_EQ (offsets.getNextValue(), referenceOffsets.getNextValue()) << c.name;
        }
}
