#pragma once

#include "shell/editor/SmoothedSvgImage.h"
#include "ui/TsLookAndFeel.h"

#include <functional>

// One row of the preset browser: a category name, or a preset name with a second text and a
// favourite star. Selection, hover and opacity glide on the row's own 25 ms timer; the
// colours blend between resting, hover and selected by those levels.
class RowObject : public Editor, public juce::Timer
{
public:
    static constexpr int tickMs = 25;

    enum Border
    {
        top = 1,
        left = 2,
        bottom = 4,
        right = 8
    };

    // favourite < 0: no star shown; 0: an inactive star; > 0: an active star (fading in).
    RowObject (const juce::String& name, const juce::String& detail, int favourite);
    ~RowObject() override;

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void()> onFavouriteToggled;

    SmoothedSvgImage star { "star", 1.0 };

    juce::Colour selectedTextColour = TsLookAndFeel::color_accent1;
    juce::Colour textColour = TsLookAndFeel::color_white;
    juce::Colour hoverTextColour = TsLookAndFeel::color_accent1;
    juce::Colour selectedDetailColour = TsLookAndFeel::color_accent1;
    juce::Colour detailColour = TsLookAndFeel::color_white;
    juce::Colour hoverDetailColour = TsLookAndFeel::color_accent1;
    juce::Colour selectedBackgroundColour = TsLookAndFeel::color_background_darker2;
    juce::Colour backgroundColour = TsLookAndFeel::color_background_darker1;
    juce::Colour hoverBackgroundColour = TsLookAndFeel::color_background_darker1;
    juce::Colour borderColour = TsLookAndFeel::color_grey;
    juce::Font font { 14.0f };
    juce::Rectangle<int> nameArea;   // empty: the default area
    juce::Rectangle<int> detailArea; // empty: the default area
    int borders = 0;                 // Border bits
    juce::String name;
    juce::String detail;
    juce::SmoothedValue<double> selection;
    juce::SmoothedValue<double> hover;
    juce::SmoothedValue<double> alpha;

    bool isSelected() const { return selection.getTargetValue() == 1.0; }
    // Selecting a row deselects any other selected row of the same parent.
    void setSelected (bool selected, bool notify);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    void startTimerUnlessRunning();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RowObject)
};
