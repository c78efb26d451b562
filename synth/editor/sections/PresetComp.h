#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The user-preset chooser: a list of saved presets and a "Save" button. The owner fills
// the list and wires both.
class PresetComp : public juce::Component
{
public:
    PresetComp();

    juce::ComboBox presetBox;
    juce::TextButton saveButton;

    void resized() override;
};
