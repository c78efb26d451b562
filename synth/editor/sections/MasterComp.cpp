/*
 * Sets up the three controls once in the constructor; resized() then gives each its column.
 */
#include "synth/editor/sections/MasterComp.h"

#include "synth/editor/sections/SectionParts.h"

MasterComp::MasterComp()
{
    setUpSectionKnob (*this, outputSlider, 0.0, 2.0, 0.001, 1.0);
    setUpCaption (*this, outputLabel, "Output");
    glideButton.setButtonText ("GLIDE");
    // The button flips its own state on a click, so it needs no handler to do so.
    glideButton.setClickingTogglesState (true);
    addAndMakeVisible (glideButton);
    setUpSectionKnob (*this, glideTimeSlider, 0.001, 2.0, 0.001, 0.1);
    setUpCaption (*this, glideTimeLabel, "TIME");
}

MasterComp::~MasterComp() = default;

void MasterComp::resized()
{
    // Three equal columns: output, glide switch, glide time.
    const auto rows = threeKnobRows (0, getWidth(), getHeight());
    // placeCaption() gets the column and the label, and returns the area the knob takes.
    outputSlider.setBounds (placeCaption (rows[0], outputLabel));
    glideButton.setBounds (rows[1].reduced (4));
    glideTimeSlider.setBounds (placeCaption (rows[2], glideTimeLabel));
}
