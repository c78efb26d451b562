/*
 * Checks how notification toasts size themselves, stack, slide and close, with time advanced by
 * calling the timer callbacks by hand instead of waiting. The fixture's panel owns the toasts sent
 * to it; a test takes raw pointers from the panel's vector and ticks a slide or a life time. The
 * eighth tick of a slide-out destroys the toast, so its pointer must not be used after that.
 */
#include <gtest/gtest.h>

#include "shell/editor/NotificationPanel.h"

namespace
{
using Toast = NotificationPanel::Notification;

// Runs a toast's slide ticks (and its life time's) by hand.
void tick (Toast& toast, int times = 1)
{
    for (int i = 0; i < times; ++i)
        toast.timerCallback();
}

struct Toasts : testing::Test
{
    Toasts() { panel.setSize (1060, 600); }
    NotificationPanel panel;
};
} // namespace

TEST (Notification, PreferredHeightsFollowTitleAndButton)
{
    // A bare message is 27 high, a title adds 20 and the button 30, so both together give 27 + 20
    // + 30 = 77.
    struct Case { const char* title; bool ok; int height; };
    for (const auto& c : { Case { "T", true, 77 }, Case { "T", false, 47 }, Case { "", false, 27 }, Case { "", true, 57 } })
    {
        Toast toast (c.title, "message", c.ok);
        EXPECT_EQ (toast.getPreferredSize(), juce::Point<int> (300, c.height)) << c.title << c.ok;
    }
}

TEST_F (Toasts, AToastWithoutOkLeavesAfterFiveSeconds)
{
    panel.sendNotification ("Title", "Message", false, {});
    ASSERT_EQ (panel.notifications.size(), 1u);
    auto* toast = panel.notifications[0].get();
    EXPECT_TRUE (toast->isVisible());
    tick (*toast, 8); // slides in over 7 ticks, stops on the 8th
    EXPECT_EQ (toast->getBounds(), juce::Rectangle<int> (1060 - 15 - 300, 600 - 15 - 47, 300, 47));

    ASSERT_NE (toast->lifeTime, nullptr);
    // Five seconds in 200 ticks means 25 ms a tick; stopping one short shows that the toast does
    // not leave early.
    for (int i = 0; i < 199; ++i)
        toast->lifeTime->timerCallback();
    EXPECT_EQ (toast->slide.getTargetValue(), 1.0f);
    toast->lifeTime->timerCallback(); // the 200th tick starts the slide-out
    EXPECT_EQ (toast->slide.getTargetValue(), 0.0f);

    tick (*toast, 7);
    EXPECT_EQ (panel.notifications.size(), 1u);
    tick (*toast); // the 8th tick closes and destroys it
    EXPECT_TRUE (panel.notifications.empty());
    EXPECT_EQ (panel.getNumChildComponents(), 0);
}

TEST_F (Toasts, OkRunsItsCallbackOnceAndTheCloseBoxRunsNothing)
{
    int runs = 0;
    // The callbacks add 1 and 10, so the total tells which ran: 11 would mean the second one did
    // too.
    panel.sendNotification ("Title", "Delete?", true, [&runs] { ++runs; });
    panel.sendNotification ("Title", "Other", true, [&runs] { runs += 10; });
    auto* first = panel.notifications[0].get();
    auto* second = panel.notifications[1].get();
    tick (*first, 8);
    tick (*second, 8);
    EXPECT_EQ (first->lifeTime, nullptr); // waits for the user

    // triggerClick only posts the click, so the message loop has to run before the callback's
    // effect can be seen.
    first->okButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (runs, 1);
    tick (*first, 8);
    ASSERT_EQ (panel.notifications.size(), 1u);

    // Pressed inside the close box and released outside it closes; the reverse does not.
    const auto box = second->getCloseBox();
    EXPECT_EQ (box, juce::Rectangle<int> (280, 10, 10, 10));
    // Builds a release at the first point of a press that began at the second, both in the toast's
    // coordinates.
    auto event = [&] (juce::Point<int> at, juce::Point<int> down)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 second, second, now, down.toFloat(), now, 1, false);
    };
    second->mouseUp (event (box.getCentre(), { 5, 5 }));
    EXPECT_EQ (second->slide.getTargetValue(), 1.0f);
    second->mouseUp (event ({ 5, 5 }, box.getCentre()));
    EXPECT_EQ (second->slide.getTargetValue(), 0.0f);
    tick (*second, 8);
    EXPECT_TRUE (panel.notifications.empty());
    EXPECT_EQ (runs, 1);
}

TEST_F (Toasts, AFourthToastWaitsForALowerSlot)
{
    for (int i = 0; i < 4; ++i)
        panel.sendNotification ("Title " + juce::String (i), "Message", false, {});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (panel.notifications[(size_t) i]->isVisible()) << i;
    auto* fourth = panel.notifications[3].get();
    EXPECT_FALSE (fourth->isVisible());

    // The oldest lowest, each newer one 10 pixels above.
    EXPECT_EQ (panel.notifications[0]->getY(), 600 - 15 - 47);
    EXPECT_EQ (panel.notifications[1]->getY(), 600 - 15 - 47 - 10 - 47);

    // The pointer to the fourth toast stays valid while the vector shrinks, since only the oldest
    // is destroyed; its index moves from 3 to 2.
    auto* oldest = panel.notifications[0].get();
    oldest->slideOut();
    tick (*oldest, 8);
    ASSERT_EQ (panel.notifications.size(), 3u);
    EXPECT_TRUE (fourth->isVisible());
}

TEST_F (Toasts, InAShortPanelAWaitingToastStaysHidden)
{
    // By the usual spacing the lowest toast starts at 120 - 15 - 47 = 58, the next at 1 and a
    // third at -56, so one removal still leaves no room for the fourth.
    panel.setSize (400, 120);
    for (int i = 0; i < 4; ++i)
        panel.sendNotification ("T", "M", false, {});
    auto* fourth = panel.notifications[3].get();
    auto* oldest = panel.notifications[0].get();
    oldest->slideOut();
    tick (*oldest, 8);
    EXPECT_FALSE (fourth->isVisible()); // its slot lies in the upper half
}
