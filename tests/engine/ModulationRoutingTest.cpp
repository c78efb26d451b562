/*
 * Checks how modulation travels from a source over its links to targets, with sums in the targets
 * standing for what arrived. A push hands each target the raw value, the process type and the
 * link's amount; the target does the multiplying, so contributions from several pushes or sources
 * simply add up. The remaining tests cover how links are compared and found, and how the
 * oscillator and LFO targets scale what they receive.
 */
#include <gtest/gtest.h>

#include "synth/engine/KvLFO.h"
#include "synth/engine/KvOsc.h"
#include "synth/engine/Modulation.h"

namespace
{
struct Accumulating
{
    // The lambda keeps a pointer to this object, so the object must stay where it was made; a copy
    // would go on adding to the original's sum.
    double sum = 0.0;
    LambdaTarget target { [this] (double v, ProcessType, double a) { sum += v * a; } };
};

struct OtherTarget : Target
{
    void receiveFromSource (double, ProcessType, double) override {}
    // Has the same signature as receiveFromSource, so a listener can be built on this class and
    // member and still fit the same list type.
    void otherMember (double, ProcessType, double) {}
};
} // namespace

TEST (ModulationRouting, PushReachesEveryLinkInOrderScaledByItsAmount)
{
    Source source;
    Accumulating a, b, c;
    std::vector<char> order;
    // The spies are added in the order b, a, against their names, so the recorded order can only
    // come from the order of the links.
    LambdaTarget spyA ([&] (double, ProcessType, double) { order.push_back ('a'); });
    LambdaTarget spyB ([&] (double, ProcessType, double) { order.push_back ('b'); });
    source.addTarget (a.target);
    source.addTarget (b.target);
    source.addTarget (c.target);
    source.addTarget (spyB);
    source.addTarget (spyA);

    // All links start at amount 0: pushes reach them but add nothing.
    source.send (0.8, ProcessType::controlRate);
    EXPECT_EQ (a.sum, 0.0);
    EXPECT_EQ (b.sum, 0.0);
    EXPECT_EQ (c.sum, 0.0);
    EXPECT_EQ (order, (std::vector<char> { 'b', 'a' }));

    source.findLink (a.target)->setAmount (0.5);
    source.findLink (c.target)->setAmount (-2.0);
    source.send (0.8, ProcessType::audioRate);
    source.send (0.2, ProcessType::audioRate);
    // The two pushes add up to 1.0, which gives 0.5 at an amount of 0.5 and -2 at -2. The target
    // in between keeps its amount of 0 and must stay at 0.
    EXPECT_DOUBLE_EQ (a.sum, 0.5);
    EXPECT_EQ (b.sum, 0.0);
    EXPECT_DOUBLE_EQ (c.sum, -2.0);
}

TEST (ModulationRouting, TwoSourcesOnOneTargetSum)
{
    Source s1, s2;
    Accumulating t;
    s1.addTarget (t.target);
    s2.addTarget (t.target);
    s1.findLink (t.target)->setAmount (1.0);
    s2.findLink (t.target)->setAmount (0.25);
    s1.send (0.5, ProcessType::controlRate);
    s2.send (2.0, ProcessType::controlRate);
    // 0.5 × 1 from the first source plus 2 × 0.25 from the second.
    EXPECT_DOUBLE_EQ (t.sum, 1.0);
}

TEST (ModulationRouting, LambdaTargetWithoutCallbackIgnoresPushes)
{
    Source source;
    LambdaTarget empty;
    source.addTarget (empty);
    source.findLink (empty)->setAmount (1.0);
    EXPECT_NO_THROW (source.send (1.0, ProcessType::audioRate));
}

TEST (ModulationRouting, ListenerComparison)
{
    using List = TargetList<double, ProcessType, double>;
    OtherTarget x, y;
    // A listener pairs an object with a member function. equal needs both to match, while equalObj
    // looks at the object alone, so the probes vary one of the two at a time.
    const List::Listener<Target> probeX (&x, &Target::receiveFromSource);
    const List::Listener<Target> probeX2 (&x, &Target::receiveFromSource);
    const List::Listener<Target> probeY (&y, &Target::receiveFromSource);
    const List::Listener<Target> nullMemberX (&x, nullptr);
    const List::Listener<Target> nullMemberX2 (&x, nullptr);
    const List::Listener<OtherTarget> otherKindX (&x, &OtherTarget::otherMember);

    EXPECT_TRUE (probeX.equal (&probeX2));
    EXPECT_TRUE (probeX.equalObj (&probeX2));
    EXPECT_FALSE (probeX.equal (&probeY));
    EXPECT_FALSE (probeX.equalObj (&probeY));
    EXPECT_FALSE (probeX.equal (nullptr));
    EXPECT_FALSE (probeX.equalObj (nullptr));
    // Same object, other member: equalObj only.
    EXPECT_FALSE (probeX.equal (&nullMemberX));
    EXPECT_TRUE (probeX.equalObj (&nullMemberX));
    EXPECT_TRUE (nullMemberX.equal (&nullMemberX2));
    // A caller of another kind never compares equal, even for the same object.
    EXPECT_FALSE (probeX.equal (&otherKindX));
    EXPECT_FALSE (probeX.equalObj (&otherKindX));
}

TEST (ModulationRouting, FindLinkTakesTheFirstMatchAndMissesUnlinkedTargets)
{
    Source source;
    Accumulating linked, unlinked;
    source.addTarget (linked.target);
    // The same target is linked twice on purpose: adding does not merge links, and the search has
    // to return the first.
    source.addTarget (linked.target);
    auto* link = source.findLink (linked.target);
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (link, &source.targets[0]);
    EXPECT_EQ (source.findLink (unlinked.target), nullptr);
}

// The accumulator scales of the engine's own targets.
TEST (ModulationRouting, OwnerTargetScales)
{
    struct Case
    {
        const char* name;
        ProcessType type;
        double expectedPitch, expectedPosition, expectedRate;
    };
    // The product 0.5 × 0.4 = 0.2 reaches position and rate unscaled at both rates. Pitch gets 0.2
    // × 15 = 3 at audio rate and 0.2 / 10 = 0.02 at control rate. A type that is neither adds
    // nothing anywhere.
    const Case cases[] = {
        { "audio", ProcessType::audioRate, 0.5 * 0.4 * 15.0, 0.5 * 0.4, 0.5 * 0.4 },
        { "control", ProcessType::controlRate, 0.5 * 0.4 / 10.0, 0.5 * 0.4, 0.5 * 0.4 },
        { "unknown", static_cast<ProcessType> (7), 0.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KvOsc osc;
        KvLFO lfo;
        osc.pitchTarget.receiveFromSource (0.5, c.type, 0.4);
        osc.positionTarget.receiveFromSource (0.5, c.type, 0.4);
        lfo.rateTarget.receiveFromSource (0.5, c.type, 0.4);
        EXPECT_DOUBLE_EQ (osc.pitchModulation, c.expectedPitch);
        EXPECT_DOUBLE_EQ (osc.positionModulation, c.expectedPosition);
        EXPECT_DOUBLE_EQ (lfo.rateModulation, c.expectedRate);
    }
}
