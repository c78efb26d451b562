#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The about box with the one setting, the OpenGL switch: a panel over a darkened backdrop
// that covers the body. Any click on the backdrop or on the panel's text closes it.
class SettingsComponent : public juce::Component
{
public:
    SettingsComponent();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

    // The panel's top-left corner: a 420 x 354 panel centred in the component.
    juce::Point<int> panelOrigin() const { return { (getWidth() - 420) / 2, (getHeight() - 354) / 2 }; }

    std::function<void()> onOpenGlToggled;
    juce::ToggleButton openGlToggle;
    juce::TextEditor releaseNotes;

    // The first 8 characters of the build revision, as the box shows it.
    static juce::String shortRevision();

private:
    juce::Font titleFont() const;
    int rowHeight() const;
    int rowsHeight() const;
    int titleHeight() const;
};
