/*
 * Prepares a button as a member of a radio group in one call.
 */
#include "synth/editor/sections/ConfigRadioButton.h"

void configRadioButton (juce::Component& parent, juce::TextButton& button, juce::String text,
                        juce::Colour textOnColour, juce::Colour textOffColour, int radioGroupId)
{
    parent.addAndMakeVisible (button);
    button.setButtonText (text);
    button.setColour (juce::TextButton::textColourOnId, textOnColour);
    button.setColour (juce::TextButton::textColourOffId, textOffColour);
    button.setClickingTogglesState (true);
    // Comes after addAndMakeVisible because JUCE looks for the group's members among the parent's
    // children.
    button.setRadioGroupId (radioGroupId, juce::sendNotification);
}
