#pragma once

#include "ui/SvgImage.h"

#include <juce_audio_basics/juce_audio_basics.h> // SmoothedValue

#include <functional>

// An animated icon of three embedded images (normal, hover, active) cross-faded on a 25 ms
// timer that runs only while a fade moves. When the icon has an active image a click toggles it (the favourite star).
class SmoothedSvgImage : public Editor, public juce::SettableTooltipClient, public juce::Timer
{
public:
    static constexpr int tickMs = 25;
    static constexpr int fadeSteps = 6;

    // Shows the resources `name` + "_svg", "_hover_svg" and "_active_svg", each at `scale`.
    SmoothedSvgImage (const juce::String& name, double scale);
    ~SmoothedSvgImage() override;

    std::function<void()> onClick;

    SvgImage normalImage;
    SvgImage hoverImage;
    SvgImage activeImage;
    juce::SmoothedValue<float> hoverLevel;
    juce::SmoothedValue<float> activeLevel;
    bool toggleMode = false;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;
    void timerCallback() override;

    void startTimerUnlessRunning();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmoothedSvgImage)
};
