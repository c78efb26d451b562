/*
 * Turns arrow clicks into selection changes of the combo box, so a step reaches onChange by the
 * same asynchronous route as a pick from the list.
 */
#include "synth/editor/sections/ListIteratorComp.h"

ListIteratorComp::ListIteratorComp()
{
    // The box goes in first: the arrows lie within its bounds and must be above it to be seen and
    // clicked.
    addAndMakeVisible (comboBox);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (previousButton);
    comboBox.onChange = [this]
    {
        if (onChange)
            onChange();
    };
    previousButton.onClick = [this] { stepBack(); };
    nextButton.onClick = [this] { stepForward(); };
}

ListIteratorComp::~ListIteratorComp() = default;

void ListIteratorComp::addItem (const juce::String& text, int id)
{
    // A combo box reserves id 0 for "nothing selected".
    if (id != 0 && text.isNotEmpty())
        comboBox.addItem (text, id);
    enableArrows();
}

void ListIteratorComp::enableArrows()
{
    previousButton.setEnabled (true);
    nextButton.setEnabled (true);
}

void ListIteratorComp::stepBack()
{
    // The index is -1 when nothing is selected, so a step back then reports -2, and from the first
    // item -1.
    const int index = comboBox.getSelectedItemIndex();
    if (index > 0)
    {
        comboBox.setSelectedId (comboBox.getItemId (index - 1), juce::sendNotificationAsync);
        enableArrows();
    }
    else if (onOutOfRange)
    {
        onOutOfRange (index - 1);
    }
}

void ListIteratorComp::stepForward()
{
    const int index = comboBox.getSelectedItemIndex();
    // With nothing selected this fails as well, and -1 is reported.
    if (index >= 0 && index + 1 < comboBox.getNumItems())
    {
        comboBox.setSelectedId (comboBox.getItemId (index + 1), juce::sendNotificationAsync);
        enableArrows();
    }
    else if (onOutOfRange)
    {
        onOutOfRange (index);
    }
}

void ListIteratorComp::resized()
{
    comboBox.setBounds (0, 0, getWidth(), getHeight());
    const int y = (comboBox.getHeight() - 20) / 2 + comboBox.getY();
    nextButton.setBounds (getWidth() - 14, y, 12, 20);
    previousButton.setBounds (getWidth() - 26, y, 12, 20);
}
