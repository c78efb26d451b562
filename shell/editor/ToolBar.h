#pragma once

#include "shell/editor/PresetSelector.h"
#include "shell/editor/VolumeSlider.h"
#include "shell/events/GObject.h"
#include "shell/model/Plugin.h"
#include "ui/SvgAndTextButton.h"

// The strip along the top of the body: the brand, the master volume knob, the preset
// selector and the settings button. It turns gestures into tool-bar requests on the
// controller's bus and refreshes its widgets from the model; it never changes the model.
//
// The transport, sync, solo and mute, view and undo widgets of the layout are never shown
// by anything, so they are not built; the layout keeps the places they would take.
class ToolBar : public Panel
{
public:
    explicit ToolBar (const model::Plugin& plugin);

    void updateFromModel (bool);
    void resized() override;
    void paint (juce::Graphics&) override {}

    // The never-shown audio toggle at the bar's left end is this wide.
    static constexpr int audioToggleWidth = 75;

    const model::Plugin& plugin;
    Brand brand;
    VolumeSlider volumeSlider;
    PresetSelector presetSelector;
    SvgAndTextButton settingsButton { {}, "settings" };

    // Queues a tool-bar request on the controller's bus (nothing without one).
    void send (int type, double value);
};
