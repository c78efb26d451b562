#pragma once

#include "ui/TsLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The titled frame of a section: a filled panel with a tab at its top left holding the
// section's on/off toggle and its title, and optionally a second tab at the top right.
class KvGroupComp : public juce::Component
{
public:
    KvGroupComp();
    ~KvGroupComp() override;

    juce::ToggleButton toggle;
    juce::Label titleLabel;
    int titleWidth = 70;
    int rightTabWidth = 150;
    bool hasRightTab = false;
    bool hasToggle = true;
    int tabHeight = 15;
    juce::Colour colour = TsLookAndFeel::color_background_brighter1;

    // Sets the title; a titleWidth of 0 or less is sized to the title plus 30.
    void setGroupName (juce::String name);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvGroupComp)
};
