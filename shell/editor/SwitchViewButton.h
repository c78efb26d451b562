#pragma once

#include "shell/editor/AnimatedToggle.h"
#include "shell/editor/SmoothedSvgImage.h"
#include "ui/SvgImage.h"

#include <functional>

// A two-part switch between the MIDI view (left half) and the synthesizer view (right half):
// the selected half is lit, a click on the other half selects it.
class SwitchViewButton : public AnimatedToggle, public juce::SettableTooltipClient
{
public:
    SwitchViewButton();
    ~SwitchViewButton() override;

    // Selects the other half as a click on it would, callback included.
    void toggleView();

    // Whether x (in the widget) lies on the MIDI half.
    bool isOnMidiHalf (int x) const { return getWidth() / 2 >= x; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onSwitch;
    juce::Label midiLabel;
    juce::Label synthLabel;
    SvgImage noteImage { "note_svg", 1.0 };
    SvgImage noteOffImage { "note_off_svg", 1.0 };
    SvgImage sinusImage { "sinus_svg", 1.0 };
    SvgImage sinusOffImage { "sinus_off_svg", 1.0 };
    SmoothedSvgImage synthImage { "synth", 1.0 };
    SmoothedSvgImage synthImage2 { "synth", 1.0 };
    bool isMidiView = true;
    juce::SmoothedValue<float> level;

private:
    void select (bool midi);
    void showPointerAt (int x);
};
