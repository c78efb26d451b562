#pragma once

#include "shell/events/Broadcast.h"
#include "shell/events/EventHandler.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <utility>
#include <vector>

enum PresetEventType
{
    selectPreset = 0,
    saveUserPreset = 1,
    renamePreset = 2,
    showPresetBrowser = 3,
    deletePreset = 4
};

// A request about presets, handled by the controller; type 3 is broadcast instead.
struct PresetEvent : public EventHandler::Event
{
    PresetEvent() = default;
    PresetEvent (int typeToUse, int programNumberToUse = -1, juce::String newNameToUse = {},
                 juce::String presetNameToUse = {}, juce::String presetCategoryToUse = {},
                 juce::String presetFolderToUse = {})
        : type (typeToUse), programNumber (programNumberToUse), newName (std::move (newNameToUse)),
          presetName (std::move (presetNameToUse)), presetCategory (std::move (presetCategoryToUse)),
          presetFolder (std::move (presetFolderToUse)) {}

    int type = selectPreset;
    int programNumber = -1;
    juce::String newName;

    // The preset a select or rename is about, as the sender's listing named it: the handler
    // finds it again by these names in a fresh scan, so a catalogue changed meanwhile by
    // another instance never turns the request onto another preset. Empty: the number alone.
    // Not part of the broadcast text: only the request to show the browser is broadcast.
    juce::String presetName;
    juce::String presetCategory;
    // The user folder that holds it ("User", "User.old"), for a select, rename or delete:
    // folders may hold the same name. Empty: the first folder of the category that has it.
    juce::String presetFolder;

    juce::ValueTree toValueTree() const;
    static PresetEvent fromValueTree (const juce::ValueTree&);

    // The broadcast text (XML) of this event.
    juce::String toBroadcastText() const;

    // Broadcasts the event to the shell windows of its origin (see ProcessBroadcast).
    void send (ProcessBroadcast::Origin origin) const;

    // A delete request names "preset;;category"; split at the first ";;"
    // (no separator: the whole text is the name and the category is empty).
    std::pair<juce::String, juce::String> getNameAndCategory() const;
};

enum TransportBarEventType
{
    showSettings = 3,
    solo = 12,
    audioBypass = 14,
    masterVolume = 16,
    openGL = 17
};

// A tool-bar request handled by the controller.
struct TransportBarEvent : public EventHandler::Event
{
    TransportBarEvent() = default;
    TransportBarEvent (int typeToUse, double valueToUse = 0.0, juce::String textToUse = {})
        : type (typeToUse), value (valueToUse), text (std::move (textToUse)) {}

    int type = 0;
    double value = 0.0;
    juce::String text;
};

// A message box request; every notification ends as a broadcast, with its OK
// action waiting in a process-wide registry until the first window takes it.
struct NotificationEvent : public EventHandler::Event
{
    using Action = std::function<void()>;

    NotificationEvent() = default;
    NotificationEvent (juce::String titleToUse, juce::String messageToUse, bool hasOkButtonToUse = false, Action onOk = {})
        : onOkClicked (std::move (onOk)), title (std::move (titleToUse)), message (std::move (messageToUse)), hasOkButton (hasOkButtonToUse) {}

    Action onOkClicked;
    juce::String title;
    juce::String message;
    bool hasOkButton = false;

    // Parks a copy of onOkClicked under a random id; 0 (nothing parked) without one.
    juce::int64 pushFunction() const;

    // Takes the first parked action with this id out of the registry (each id once).
    static Action takeFunction (juce::int64 id);

    // Builds the broadcast tree, parking the OK action on the way.
    juce::ValueTree toValueTree() const;
    juce::String toBroadcastText() const;
    // Broadcasts the notification to the shell windows of its origin (see ProcessBroadcast).
    void send (ProcessBroadcast::Origin origin) const;

    struct PendingAction
    {
        juce::int64 id = 0;
        Action action;
    };

    static std::vector<PendingAction> _functions;
    static juce::CriticalSection _lock;
};

enum ButtonTestActionKind
{
    saveProject = 0,
    loadProject = 1
};

// Save or load the whole project to a file.
struct ButtonTestAction : public EventHandler::Event
{
    ButtonTestAction() = default;
    ButtonTestAction (int kindToUse, juce::File fileToUse) : kind (kindToUse), file (std::move (fileToUse)) {}

    int kind = saveProject;
    juce::File file;
};

// Show a tooltip text at a position of the shell window.
struct ToolTipEvent : public EventHandler::Event
{
    ToolTipEvent() = default;
    ToolTipEvent (juce::String textToUse, juce::Point<int> positionToUse) : text (std::move (textToUse)), position (positionToUse) {}

    juce::String text;
    juce::Point<int> position;
};
