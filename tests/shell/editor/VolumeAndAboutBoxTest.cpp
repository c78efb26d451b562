#include <gtest/gtest.h>

#include "shell/editor/SettingsComponent.h"
#include "shell/editor/VolumeSlider.h"

TEST (VolumeSlider, PrintsOneDecimalAndReportsEachChangeOnce)
{
    VolumeSlider knob;
    knob.setSize (25, 25);
    int changes = 0;
    double last = -1.0;
    knob.onChange = [&] { ++changes; last = knob.slider.getValue(); };

    EXPECT_EQ (knob.valueLabel.getText(), ""); // its owner prints the first value
    knob.setValue (0.5);
    EXPECT_EQ (knob.valueLabel.getText(), "0.5");
    knob.slider.setValue (0.57, juce::sendNotificationSync); // a drag
    EXPECT_EQ (knob.valueLabel.getText(), "0.6");
    EXPECT_EQ (changes, 1);
    EXPECT_DOUBLE_EQ (last, 0.57);

    // A refresh from the model moves the knob silently.
    knob.setValue (0.3, juce::sendNotification);
    EXPECT_EQ (knob.valueLabel.getText(), "0.3");
    EXPECT_EQ (changes, 1);

    // A typed value changes the volume once.
    struct Case { const char* typed; double knob; const char* shown; int changes; };
    const Case cases[] = {
        { "0", 0.0, "0.0", 1 },        // moves: one change
        { "0.00005", 0.0, "0.0", 0 },  // within 0.0001: only reformatted
        { "abc", 0.0, "0.0", 0 },      // not a number counts as 0
        { "7", 1.0, "1.0", 1 },        // clamped to the top
        { "-3", 0.0, "0.0", 1 },       // clamped to the bottom
        { "0.42", 0.42, "0.4", 1 },
    };
    for (const auto& c : cases)
    {
        changes = 0;
        knob.valueLabel.setText (c.typed, juce::sendNotificationSync);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_DOUBLE_EQ (knob.slider.getValue(), c.knob) << c.typed;
        EXPECT_EQ (knob.valueLabel.getText(), c.shown) << c.typed;
        EXPECT_EQ (changes, c.changes) << c.typed;
    }
}

TEST (SettingsComponent, PanelSwitchAndNotesAreCentredAndClicksClose)
{
    SettingsComponent box;
    box.setSize (1060, 600);
    EXPECT_EQ (box.panelOrigin(), juce::Point<int> (320, 123));
    EXPECT_EQ (box.openGlToggle.getBounds(), juce::Rectangle<int> (668, 312, 12, 12));
    EXPECT_EQ (box.releaseNotes.getBounds(), juce::Rectangle<int> (380, 357, 300, 80));
    EXPECT_TRUE (box.releaseNotes.isReadOnly());
    EXPECT_EQ (SettingsComponent::shortRevision().length(), 8);

    int toggles = 0;
    box.onOpenGlToggled = [&toggles] { ++toggles; };
    box.setVisible (true);
    box.openGlToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (toggles, 1);
    EXPECT_TRUE (box.isVisible());

    const auto now = juce::Time::getCurrentTime();
    box.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   &box, &box, now, { 5.0f, 5.0f }, now, 1, false));
    EXPECT_FALSE (box.isVisible());

    // A body smaller than the panel clips it equally on both sides.
    box.setSize (400, 300);
    EXPECT_EQ (box.panelOrigin(), juce::Point<int> (-10, -27));
}
