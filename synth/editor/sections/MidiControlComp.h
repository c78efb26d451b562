#pragma once

#include "ui/TsLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Mixed into every control that stands for one MIDI-assignable synthesizer parameter.
// The owner fills the four callbacks; the control only offers the right-click menu
// through which a controller is assigned, learned or removed.
class MidiControlComp
{
public:
    // Menu item ids. Assign items carry the controller number plus one (0 is no choice),
    // remove items their position in the assigned list plus this base. Learn has an id of
    // its own: a menu never triggers an item whose id is 0.
    static constexpr int firstAssignId = 1;
    static constexpr int numAssignableControllers = 128;
    static constexpr int learnId = 500;
    static constexpr int firstRemoveId = 1000;

    MidiControlComp() = default;
    // A menu still open when the control goes away is closed first, so it never draws
    // with, or acts for, a control that no longer exists.
    virtual ~MidiControlComp();

    std::function<void()> onLearn;
    std::function<std::vector<int>()> getAssignedCCs;
    std::function<void (int)> onRemoveCC;
    std::function<void (int)> onAssignCC;

    TsLookAndFeel menuLookAndFeel;

    // Builds the menu (no showing): assign submenus for controllers 0-127, learn, and one
    // remove item per assigned controller in `assigned`.
    juce::PopupMenu createMidiCCMenu (const std::vector<int>& assigned);

    // Carries out the menu's result `itemId` for the list the menu was built from. Learn is
    // armed here, as the menu closes, so the very next controller message is learned.
    void applyMidiCCMenuChoice (int itemId, const std::vector<int>& assigned);

    // Shows the menu modally at the mouse and carries out the choice, unless the control
    // was deleted while the menu was open.
    void showMidiCCMenu();

    bool isMidiCCMenuOpen() const noexcept { return menuOpen; }

    // How the menu is shown: empty means modally at the mouse. Tests put a function here
    // that inspects the menu and returns the id of the item to choose.
    static inline std::function<int (juce::PopupMenu&)> menuRunner;

private:
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE (MidiControlComp)
};
