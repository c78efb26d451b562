#pragma once

#include "shell/events/GObject.h"
#include "ui/SvgAndTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A combo box with two small arrows at its right end that step to the previous or next
// item. A step that would leave the list is reported through onOutOfRange (below 0 for a
// step before the first item, the last index for one past the last), so the owner can
// move into a neighbouring list.
class ListIteratorComp : public Panel
{
public:
    ListIteratorComp();
    ~ListIteratorComp() override;

    std::function<void()> onChange;
    std::function<void (int)> onOutOfRange;

    juce::ComboBox comboBox;
    SvgAndTextButton previousButton { {}, "arrow_left" };
    SvgAndTextButton nextButton { {}, "arrow_right" };

    // Appends an item unless the id is 0 or the text empty; the arrows are enabled either way.
    void addItem (const juce::String& text, int id);

    void stepBack();
    void stepForward();

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    void enableArrows();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListIteratorComp)
};
