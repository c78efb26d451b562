/*
 * Steps an animated float by hand, calling its timer callback directly so that no message loop has
 * to run, and checks the values, the order of the callbacks and the tick on which the timer stops.
 * A recorder hooked to the property's three callbacks supplies that order. The remaining tests
 * follow a scoped look and feel, first shared as the process default and then set on one
 * component, and check what is in force after each holder goes.
 */
#include "tests/ui/LookAndFeelFixture.h"
#include "ui/AnimatedProperty.h"
#include "ui/ScopedLookAndFeel.h"

#include <vector>

namespace
{
using namespace juce;

// Records the callbacks in order; the timer is driven by calling it.
struct Recorder
{
    // The lambdas keep this recorder's address and a reference to the property, so neither may
    // move while callbacks can still fire.
    explicit Recorder (AnimatedProperty<float>& p)
    {
        p.onStart = [this] { events.push_back ("start"); };
        p.onChange = [this, &p] { events.push_back ("change"); values.push_back (p.getValue()); };
        p.onFinished = [this] { events.push_back ("finished"); };
    }
    std::vector<std::string> events;
    std::vector<float> values;
};

TEST (AnimatedProperty, SevenEqualStepsLandingExactlyOnTheTarget)
{
    AnimatedProperty<float> property;
    Recorder recorder (property);
    property.animateTo (1.0f);
    EXPECT_TRUE (property.isTimerRunning());
    EXPECT_EQ (property.getTimerInterval(), 1000 / 24);

    for (int i = 0; i < 8; ++i)
        property.timerCallback();
    EXPECT_FALSE (property.isTimerRunning()) << "the eighth tick ends it";

    // The vectors are compared exactly, so the expected values are built by the same repeated
    // float addition; 3.0f / 7.0f might differ in the last bit. The seventh step is written as
    // 1.0f because the sum need not land there, and the ending tick reports 1.0f once more.
    std::vector<float> expected { 0.0f };
    float v = 0.0f;
    for (int i = 0; i < 6; ++i)
        expected.push_back (v += 1.0f / 7.0f);
    expected.push_back (1.0f);
    expected.push_back (1.0f);
    EXPECT_EQ (recorder.values, expected);
    EXPECT_EQ (recorder.events.front(), "start");
    EXPECT_EQ (recorder.events.back(), "finished");
    // Start, the change sent by animateTo, seven steps, the ending tick's change and finished: 11
    // events.
    EXPECT_EQ (recorder.events.size(), 1u + 1u + 7u + 1u + 1u);

    property.timerCallback();
    EXPECT_EQ (recorder.events.size(), 11u) << "a stopped timer's tick does nothing";
}

TEST (AnimatedProperty, ReversalMidwayTakesSevenStepsBackFromWhereItStands)
{
    AnimatedProperty<float> property;
    property.animateTo (1.0f);
    for (int i = 0; i < 3; ++i)
        property.timerCallback();
    const float at = property.getValue();
    EXPECT_NEAR (at, 3.0f / 7.0f, 1e-6f);

    // The step is a seventh of the distance left at the reversal: 3/7 divided by 7 is 3/49, so the
    // first tick goes from about 0.429 to 0.367.
    property.animateTo (0.0f);
    property.timerCallback();
    EXPECT_NEAR (property.getValue(), at - 3.0f / 49.0f, 1e-6f);
    for (int i = 0; i < 6; ++i)
        property.timerCallback();
    EXPECT_EQ (property.getValue(), 0.0f);
}

TEST (AnimatedProperty, SameTargetRestartsWithoutMoving)
{
    AnimatedProperty<float> property;
    Recorder recorder (property);
    // The property already stands at 0, yet start and change are sent at once, and a single tick
    // ends the run instead of eight.
    property.animateTo (0.0f);
    EXPECT_TRUE (property.isTimerRunning());
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "start", "change" }));
    property.timerCallback();
    EXPECT_FALSE (property.isTimerRunning());
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "start", "change", "change", "finished" }));
    EXPECT_EQ (property.getValue(), 0.0f);
}

TEST (ScopedLookAndFeel, SharedDefaultLastsUntilTheLastHolderGoes)
{
    auto first = std::make_unique<ScopedLookAndFeel> (ScopedLookAndFeel::processDefault());
    first->get().fontSize = 3.0f;
    auto second = std::make_unique<ScopedLookAndFeel> (ScopedLookAndFeel::processDefault());

    EXPECT_EQ (&first->get(), &second->get()) << "two windows share one instance";
    EXPECT_EQ (first->get().fontSize, 12.0f) << "every holder sets the font size again";
    EXPECT_EQ (&LookAndFeel::getDefaultLookAndFeel(), &first->get());

    first.reset();
    EXPECT_EQ (&LookAndFeel::getDefaultLookAndFeel(), &second->get()) << "still in force for the other window";
    second.reset();
    EXPECT_EQ (dynamic_cast<TsLookAndFeel*> (&LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (ScopedLookAndFeel, OwnInstanceIsTakenOffTheComponentBeforeItIsDeleted)
{
    Component editor;
    {
        auto scoped = ScopedLookAndFeel::installedOn (editor);
        EXPECT_EQ (&editor.getLookAndFeel(), &scoped.get());
        EXPECT_EQ (scoped.get().fontSize, 12.0f);
        EXPECT_NE (&LookAndFeel::getDefaultLookAndFeel(), &scoped.get());
    }
    // Without a look and feel of its own or a parent to ask, a component falls back to the
    // default.
    EXPECT_EQ (&editor.getLookAndFeel(), &LookAndFeel::getDefaultLookAndFeel());

    // The scoped object may outlive a component that went first.
    auto orphan = std::make_unique<Component>();
    auto scoped = ScopedLookAndFeel::installedOn (*orphan);
    orphan.reset();
}
} // namespace
