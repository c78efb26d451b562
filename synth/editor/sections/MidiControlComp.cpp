/*
 * Builds the controller menu, shows it and turns the chosen id back into one of the owner's
 * callbacks. showMidiCCMenu() fetches the assigned list once and uses that copy both to build the
 * menu and to apply the choice, so a remove item still means the same controller if the owner's
 * list changes meanwhile.
 */
#include "synth/editor/sections/MidiControlComp.h"

MidiControlComp::~MidiControlComp()
{
    // This call closes every open popup menu, hence the check that one of ours is showing.
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

juce::PopupMenu MidiControlComp::createMidiCCMenu (const std::vector<int>& assigned)
{
    juce::PopupMenu menu;
    menuLookAndFeel.largePopupMenu = true;
    menu.setLookAndFeel (&menuLookAndFeel);

    // Controllers 0-127, the numbers a MIDI message can carry, in eight groups of 16.
    juce::PopupMenu assignMenu;
    for (int group = 0; group < 8; ++group)
    {
        juce::PopupMenu groupMenu;
        const int first = group * 16;
        // Controller 7 gets id 8, as id 0 has to stay free for "dismissed".
        for (int cc = first; cc < first + 16; ++cc)
            groupMenu.addItem (firstAssignId + cc, "  " + juce::String (cc));
        assignMenu.addSubMenu ("  " + juce::String (first) + " - " + juce::String (first + 15), groupMenu);
    }
    menu.addSubMenu ("  Assign MIDI CC#", assignMenu);

    menu.addItem (learnId, "  Learn MIDI CC#");

    for (size_t i = 0; i < assigned.size(); ++i)
        menu.addItem (firstRemoveId + (int) i, "  Remove CC# " + juce::String (assigned[i]));

    return menu;
}

void MidiControlComp::applyMidiCCMenuChoice (int itemId, const std::vector<int>& assigned)
{
    if (itemId == learnId)
    {
        if (onLearn)
            onLearn();
        return;
    }

    if (itemId >= firstAssignId && itemId < firstAssignId + numAssignableControllers)
    {
        if (onAssignCC)
            onAssignCC (itemId - firstAssignId);
        return;
    }

    // Id 1001 means the second entry. A dismissed menu returns 0, which gives -1000 here and does
    // nothing.
    const int removeIndex = itemId - firstRemoveId;
    if (removeIndex >= 0 && removeIndex < (int) assigned.size())
        if (onRemoveCC)
            onRemoveCC (assigned[(size_t) removeIndex]);
}

void MidiControlComp::showMidiCCMenu()
{
    const auto assigned = getAssignedCCs ? getAssignedCCs() : std::vector<int>();
    auto menu = createMidiCCMenu (assigned);

    // This class is no component itself; if the control is none either, the menu runs without the
    // deletion check.
    auto* self = dynamic_cast<juce::Component*> (this);
    juce::Component::SafePointer<juce::Component> guard (self);
    auto options = juce::PopupMenu::Options();
    if (self != nullptr)
        options = options.withDeletionCheck (*self);

    menuOpen = true;
    // The modal loop keeps handling events, so the control can be deleted before this returns;
    // after that not even `menuOpen` may be touched.
    const int result = menuRunner ? menuRunner (menu) : menu.showMenu (options);
    if (self != nullptr && guard == nullptr)
        return; // the control, and this object with it, is gone
    // Cleared before the callbacks run, so they see the menu as closed.
    menuOpen = false;

    applyMidiCCMenuChoice (result, assigned);
}
