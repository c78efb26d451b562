/*
 * Places the preset list and the save button side by side, 2 pixels in from the edges.
 */
#include "synth/editor/sections/PresetComp.h"

PresetComp::PresetComp()
{
    addAndMakeVisible (presetBox);
    addAndMakeVisible (saveButton);
    saveButton.setButtonText ("Save");
}

void PresetComp::resized()
{
    const int innerW = std::max (getWidth() - 4, 0);
    const int innerH = std::max (getHeight() - 4, 0);
    // Both widths are cut to whole pixels: a component 104 wide has innerW 100, split into 70 and
    // 30.
    presetBox.setBounds (2, 2, (int) (0.7 * innerW), innerH);
    saveButton.setBounds ((int) (0.7 * innerW) + 2, 2, (int) (0.3 * innerW), innerH);
}
