/*
 * Fills and styles a section's drop-down list in one call, leaving the entry with id 1 selected
 * and the owner not notified.
 */
#include "synth/editor/sections/SectionComboBox.h"

#include "synth/editor/sections/SectionParts.h"
#include "ui/TsLookAndFeel.h"

void setUpSectionComboBox (juce::Component& section, SvgComboBox& box,
                           std::initializer_list<std::pair<const char*, int>> items, const char* tooltip)
{
    section.addAndMakeVisible (box);
    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                     juce::ComboBox::focusedOutlineColourId })
        box.setColour (id, TsLookAndFeel::color_background);
    // The items must be in the list before the selection below, which looks its id up among them.
    // Ids must not be 0, which JUCE keeps for "nothing selected".
    for (auto& [text, id] : items)
        box.addItem (translated (text), id);
    // No notification: a queued one would write this starting value over the sound later.
    box.setSelectedId (1, juce::dontSendNotification);
    box.setTooltip (translated (tooltip));
    // The arrow is a child component with a tooltip of its own, so it gets the same text.
    box.button.setTooltip (translated (tooltip));
}
