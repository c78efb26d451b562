/*
 * Drives the MIDI controller menu of a CCSlider without a real popup. createMidiCCMenu turns a
 * list of assigned controller numbers into menu items, and applyMidiCCMenuChoice turns a chosen
 * item id back into an assign or remove call. showMidiCCMenu joins the two, with a MenuRecorder
 * supplying the choice. The outcome is read from a CCLog, which has to be attached to the control
 * before a choice is applied. Two tests also delete the control between opening the menu and
 * choosing.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/sections/CCSlider.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace
{
// A plain copy of what the tests need from a menu item. It stays valid after the menu is gone,
// which matters where entriesOf is handed a temporary menu.
struct MenuEntry
{
    juce::String text;
    int id;
    bool hasSubMenu;
};

// Walks one level only. The contents of a submenu need a call of their own on that submenu.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    // The iterator starts before the first item, so next() has to succeed before getItem() may be
    // read.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        entries.push_back ({ it.getItem().text, it.getItem().itemID, it.getItem().subMenu != nullptr });
    return entries;
}
} // namespace

TEST (MidiControlComp, AssignSubmenusOfferEveryControllerNumberOnce)
{
    CCSlider control;
    auto menu = control.createMidiCCMenu ({});

    juce::PopupMenu::MenuItemIterator top (menu);
    // next() is called once only, so the iterator stays on the assign item for the rest of the
    // test. The submenus belong to the menu, which must outlive both iterators.
    ASSERT_TRUE (top.next());
    ASSERT_EQ (top.getItem().text, "  Assign MIDI CC#");
    ASSERT_NE (top.getItem().subMenu, nullptr);

    const auto groups = entriesOf (*top.getItem().subMenu);
    // 128 controller numbers in groups of 16 give 8 submenus. The last one starts at 7 * 16 = 112.
    ASSERT_EQ (groups.size(), 8u);
    EXPECT_EQ (groups.front().text, "  0 - 15");
    EXPECT_EQ (groups.back().text, "  112 - 127");

    // Choosing every item in turn assigns 0..127 in order, unchanged.
    CCLog log;
    log.attach (control, {});
    std::vector<int> expected;
    juce::PopupMenu::MenuItemIterator groupIt (*top.getItem().subMenu);
    while (groupIt.next())
    {
        const auto items = entriesOf (*groupIt.getItem().subMenu);
        ASSERT_EQ (items.size(), 16u);
        for (auto& item : items)
        {
            EXPECT_TRUE (item.text.startsWith ("  "));
            // The id goes through the control while the number is read from the label, so the two
            // lists are gathered independently. If both equal 0..127, label and id agree and no
            // number is missing or doubled.
            control.applyMidiCCMenuChoice (item.id, {});
            expected.push_back (item.text.trim().getIntValue());
        }
    }
    std::vector<int> all (128);
    for (int i = 0; i < 128; ++i)
        all[(size_t) i] = i;
    EXPECT_EQ (expected, all);
    EXPECT_EQ (log.assigned, all);
    EXPECT_TRUE (log.removed.empty());
}

TEST (MidiControlComp, RemoveItemsFollowTheAssignedListAndTellEveryItemApart)
{
    CCSlider control;
    // Unsorted on purpose, so a menu that sorted its remove items would fail. The 0 is a real
    // controller number and must not be taken for "none".
    const std::vector<int> assigned { 7, 0 };
    auto entries = entriesOf (control.createMidiCCMenu (assigned));
    // Two fixed items plus one for each of the two assigned numbers. The check is fatal because
    // entries is indexed up to 3 below.
    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[0].text, "  Assign MIDI CC#");
    EXPECT_EQ (entries[1].text, "  Learn MIDI CC#");
    EXPECT_EQ (entries[2].text, "  Remove CC# 7");
    EXPECT_EQ (entries[3].text, "  Remove CC# 0");
    EXPECT_NE (entries[2].id, entries[3].id);
    // A popup menu reports 0 when it is dismissed, so an item with id 0 could not be told from no
    // choice.
    EXPECT_NE (entries[2].id, 0);
    EXPECT_GT (entries[2].id, MidiControlComp::firstAssignId + 127); // no clash with any assign item

    CCLog log;
    log.attach (control, assigned);
    // The id stands for a position in the list, so the same list must be passed here as when the
    // menu was built. entries[3] is the second remove item and gives back assigned[1], which is 0.
    control.applyMidiCCMenuChoice (entries[3].id, assigned);
    EXPECT_EQ (log.removed, std::vector<int> { 0 });
    EXPECT_TRUE (log.assigned.empty());
}

TEST (MidiControlComp, ShowingActsOnTheChosenItemWithTheListReadAtOpening)
{
    CCSlider control;
    CCLog log;
    log.attach (control, { 12, -3 });

    struct Case { int choice; std::vector<int> assigned, removed; };
    // An assign id is firstAssignId plus the controller number, a remove id is firstRemoveId plus
    // the index in the list. With { 12, -3 }, remove id + 1 therefore yields -3, and + 2 lies past
    // the end and calls nothing.
    const Case cases[] = {
        { 0, {}, {} },                                  // dismissed
        { MidiControlComp::firstAssignId + 127, { 127 }, {} },
        { MidiControlComp::firstAssignId + 0, { 0 }, {} },
        { MidiControlComp::firstRemoveId + 1, {}, { -3 } },
        { MidiControlComp::firstRemoveId + 2, {}, {} }, // no such remove item
    };
    for (auto& c : cases)
    {
        // Clearing the log drops what the previous case recorded. It is then attached again before
        // the menu opens.
        log = {};
        log.attach (control, { 12, -3 });
        MenuRecorder recorder (c.choice);
        control.showMidiCCMenu();
        EXPECT_EQ (recorder.timesShown, 1);
        EXPECT_EQ (recorder.topLevelTexts.joinIntoString ("|"),
                   "  Assign MIDI CC#|  Learn MIDI CC#|  Remove CC# 12|  Remove CC# -3");
        EXPECT_EQ (log.assigned, c.assigned) << c.choice;
        EXPECT_EQ (log.removed, c.removed) << c.choice;
    }
}

TEST (MidiControlComp, UnsetCallbacksAreSkipped)
{
    // No log is attached, so the callbacks stay empty, and calling an empty std::function would
    // throw. Without a source for the assigned list the menu has just its two fixed items.
    CCSlider control;
    MenuRecorder recorder (MidiControlComp::firstAssignId + 5);
    control.showMidiCCMenu();
    EXPECT_EQ (recorder.topLevelTexts.size(), 2);
    // Applied directly, because a menu with no assigned numbers has no remove item to choose. The
    // list { 4 } makes the id valid, so the code gets as far as the missing callback.
    control.applyMidiCCMenuChoice (MidiControlComp::firstRemoveId, { 4 });
}

// A menu triggers only enabled items with a non-zero id, and the choice comes back as
// that id: learning is armed before showMidiCCMenu returns, with no message-loop turn.
TEST (MidiControlComp, LearnIsAnItemAMenuCanTriggerAndArmsAsTheMenuCloses)
{
    CCSlider control;
    const auto entries = entriesOf (control.createMidiCCMenu ({ 5 }));
    ASSERT_EQ (entries[1].text, "  Learn MIDI CC#");
    EXPECT_EQ (entries[1].id, MidiControlComp::learnId);
    EXPECT_NE (entries[1].id, 0);
    for (auto& other : entries)
        if (other.text != entries[1].text)
            EXPECT_NE (other.id, entries[1].id);

    CCLog log;
    log.attach (control, { 5 });
    MenuRecorder recorder (MidiControlComp::learnId);
    control.showMidiCCMenu();
    EXPECT_EQ (log.learns, 1);
    EXPECT_TRUE (log.assigned.empty());
    EXPECT_TRUE (log.removed.empty());

    // A control deleted while its menu is open arms nothing.
    juce::Component owner;
    // On the heap because it has to die in the middle of showMidiCCMenu. The owner's
    // deleteAllChildren deletes it, so the test must not.
    auto* doomed = new CCSlider();
    owner.addAndMakeVisible (doomed);
    CCLog doomedLog;
    doomedLog.attach (*doomed, {});
    recorder.beforeChoosing = [&] { owner.deleteAllChildren(); };
    doomed->showMidiCCMenu();
    EXPECT_EQ (doomedLog.learns, 0);
}

TEST (MidiControlComp, AControlDeletedWhileItsMenuIsOpenIsLeftAlone)
{
    juce::Component owner;
    auto* control = new CCSlider();
    owner.addAndMakeVisible (control);
    CCLog log;
    log.attach (*control, { 3 });

    MenuRecorder recorder (MidiControlComp::firstAssignId + 9);
    recorder.beforeChoosing = [&] { owner.deleteAllChildren(); };
    control->showMidiCCMenu();

    // Shows that the menu did open, so the empty log cannot come from a menu that never appeared.
    // From here on the control pointer dangles, and just the recorder, the log and the owner may
    // be read.
    EXPECT_EQ (recorder.timesShown, 1);
    EXPECT_TRUE (log.assigned.empty());
    EXPECT_EQ (owner.getNumChildComponents(), 0);
}
