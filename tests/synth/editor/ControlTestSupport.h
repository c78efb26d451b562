/*
 * Drives editor controls without a window or a real mouse. Tests build events with mouseAt and
 * pass them straight to a component's mouse handlers, while MenuRecorder and CCLog stand in for
 * the popup menu and for the owner's controller callbacks. Both install lambdas that point back at
 * themselves, so they have to outlive any use of those hooks.
 */
#pragma once

#include "synth/editor/sections/MidiControlComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace controltest
{
// A synthetic mouse event on `target` at `pos`, pressed at `downPos`.
inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> pos, juce::Point<float> downPos,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                 int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    // The event counts as a drag exactly when the pointer has left the press position, and press
    // and event share one time stamp.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, now, downPos, now, clicks, pos != downPos);
}

inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> pos,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return mouseAt (target, pos, pos, mods);
}

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// While alive, every controller menu is "shown" by recording it and choosing `choice`.
struct MenuRecorder
{
    explicit MenuRecorder (int choiceToReturn = 0) : choice (choiceToReturn)
    {
        // The hook is shared by all controls and the destructor clears it instead of restoring an
        // earlier one, so keep one recorder alive at a time.
        MidiControlComp::menuRunner = [this] (juce::PopupMenu& menu)
        {
            ++timesShown;
            if (beforeChoosing)
                beforeChoosing();
            // Holds the latest menu's texts, without submenu items.
            topLevelTexts.clear();
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                topLevelTexts.add (it.getItem().text);
            return choice;
        };
    }
    ~MenuRecorder() { MidiControlComp::menuRunner = nullptr; }

    int choice = 0;
    int timesShown = 0;
    juce::StringArray topLevelTexts;
    std::function<void()> beforeChoosing;
};

// Records what a control's controller callbacks were asked to do.
struct CCLog
{
    std::vector<int> assigned, removed;
    int learns = 0;

    void attach (MidiControlComp& control, std::vector<int> current)
    {
        // The list is a fixed copy: recorded assignments and removals do not change what the
        // control sees as assigned.
        control.getAssignedCCs = [current] { return current; };
        control.onAssignCC = [this] (int cc) { assigned.push_back (cc); };
        control.onRemoveCC = [this] (int cc) { removed.push_back (cc); };
        control.onLearn = [this] { ++learns; };
    }
};
} // namespace controltest
