#pragma once

#include "ui/TsLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Corner brackets about an area (the envelope sections frame their curve with it).
class EdgeComp : public juce::Component
{
public:
    EdgeComp();
    ~EdgeComp() override;

    int margin = 1;
    float armFraction = 0.05f;
    juce::Colour colour = TsLookAndFeel::color_accent2;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EdgeComp)
};
