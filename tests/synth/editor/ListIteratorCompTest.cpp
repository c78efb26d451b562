/*
 * Drives a combo box with previous and next arrows by calling the arrows' onClick handlers
 * directly, and watches two callbacks. A step past either end calls onOutOfRange within the click.
 * A step inside the list changes the selection at once, but onChange arrives through the message
 * loop, so a test must pump before it counts. The last test covers a combo box whose arrow button
 * leaves clicks to the box.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/sections/ListIteratorComp.h"
#include "synth/editor/sections/SvgComboBox.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace
{
struct Iterator
{
    Iterator()
    {
        list.onOutOfRange = [this] (int index) { outOfRange.push_back (index); };
        list.onChange = [this] { ++changes; };
    }
    // Runs the message loop for 20 ms so that queued callbacks are delivered.
    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    ListIteratorComp list;
    std::vector<int> outOfRange;
    int changes = 0;
};
} // namespace

TEST (ListIteratorComp, EndsAreReportedWithTheirSide)
{
    struct Case { int items; int selectedId; std::vector<int> back, forward; };
    // Back reports the selected index minus one, and forward the selected index itself. With
    // nothing selected the index is -1, giving -2 and -1. So -1 can mean back from the first item
    // or forward from no selection.
    const Case cases[] = {
        { 1, 1, { -1 }, { 0 } },    // one item, selected
        { 3, 0, { -2 }, { -1 } },   // nothing selected
        { 3, 3, {}, { 2 } },        // last selected: back steps, forward leaves
        { 3, 1, { -1 }, {} },
        { 0, 0, { -2 }, { -1 } },
    };
    for (auto& c : cases)
    {
        // Each direction gets its own list, so a step back cannot change where the step forward
        // starts.
        Iterator back, forward;
        for (auto* it : { &back, &forward })
        {
            for (int i = 1; i <= c.items; ++i)
                it->list.addItem ("item " + juce::String (i), i);
            it->list.comboBox.setSelectedId (c.selectedId, juce::dontSendNotification);
        }
        back.list.previousButton.onClick();
        forward.list.nextButton.onClick();
        EXPECT_EQ (back.outOfRange, c.back) << c.items << " " << c.selectedId;
        EXPECT_EQ (forward.outOfRange, c.forward) << c.items << " " << c.selectedId;
    }
}

TEST (ListIteratorComp, SteppingChangesTheSelectionAndTellsTheOwnerAfterTheClick)
{
    Iterator it;
    // Ids are ten times the row number, so code that mixed up ids and indices would fail.
    for (int i = 1; i <= 3; ++i)
        it.list.addItem ("item " + juce::String (i), i * 10);
    it.list.comboBox.setSelectedId (20, juce::dontSendNotification);

    it.list.nextButton.onClick();
    EXPECT_EQ (it.list.comboBox.getSelectedId(), 30);
    EXPECT_EQ (it.changes, 0); // not yet: the owner hears after the click handler returns
    it.pump();
    EXPECT_EQ (it.changes, 1);

    it.list.previousButton.onClick();
    it.list.previousButton.onClick();
    it.pump();
    EXPECT_EQ (it.list.comboBox.getSelectedId(), 10);
    EXPECT_TRUE (it.outOfRange.empty());
}

TEST (ListIteratorComp, AddItemSkipsEmptyEntriesButEnablesTheArrows)
{
    Iterator it;
    it.list.previousButton.setEnabled (false);
    it.list.nextButton.setEnabled (false);
    // Id 0 means "nothing selected" in a combo box, so it cannot belong to an item.
    it.list.addItem ("zero id", 0);
    it.list.addItem ("", 4);
    EXPECT_EQ (it.list.comboBox.getNumItems(), 0);
    EXPECT_TRUE (it.list.previousButton.isEnabled());
    EXPECT_TRUE (it.list.nextButton.isEnabled());
}

TEST (ListIteratorComp, ArrowsSitOverTheRightEnd)
{
    ListIteratorComp list;
    list.setSize (200, 30);
    EXPECT_EQ (list.comboBox.getBounds(), juce::Rectangle<int> (0, 0, 200, 30));
    // The box keeps its full width and the arrows lie on top of it: next ends 2 px from the right
    // edge, and previous ends where next begins, at 186.
    EXPECT_EQ (list.nextButton.getBounds(), juce::Rectangle<int> (186, 5, 12, 20));
    EXPECT_EQ (list.previousButton.getBounds(), juce::Rectangle<int> (174, 5, 12, 20));
}

TEST (SvgComboBox, ArrowButtonTakesNoClicksAndSitsAtTheRight)
{
    SvgComboBox box ({}, "arrow_down");
    box.setSize (100, 24);
    EXPECT_EQ (box.button.getBounds(), juce::Rectangle<int> (80, 2, 20, 20));
    // Both start as true, so the call itself has to clear them.
    bool self = true, children = true;
    box.button.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    EXPECT_EQ (box.button.normalImage.getName(), "arrow_down_svg");
}
