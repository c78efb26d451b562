#pragma once

#include "shell/editor/OnOffToggleButtons.h"
#include "shell/editor/PresetSelector.h"
#include "shell/editor/SmoothedSvgImage.h"
#include "shell/editor/SoloMuteButton.h"
#include "shell/editor/SwitchViewButton.h"
#include "shell/editor/VolumeSlider.h"
#include "shell/events/GObject.h"
#include "shell/model/Plugin.h"
#include "ui/SvgAndTextButton.h"

// The strip along the top of the body: the brand, the master volume knob, the preset
// selector and the settings button. It turns gestures into tool-bar requests on the
// controller's bus and refreshes its widgets from the model; it never changes the model.
//
// The audio, sync, solo and mute and view toggles, the transport images and the undo and redo
// icons are built but never shown (the audio toggle is not even a child); only the solo and
// mute pair is wired to the controller, the others' callbacks do nothing.
class ToolBar : public Panel
{
public:
    explicit ToolBar (const model::Plugin& plugin);

    void updateFromModel (bool);
    void resized() override;
    void paint (juce::Graphics&) override {}

    const model::Plugin& plugin;
    Brand brand;
    AudioToggleButton audioToggleButton;
    SoloMuteButton soloMuteButton;
    VolumeSlider volumeSlider;
    SwitchViewButton switchViewButton;
    PresetSelector presetSelector;
    SyncToggleButton syncToggleButton;
    SmoothedSvgImage rewindButton { "rewind", 0.4 };
    SmoothedSvgImage playButton { "play", 0.4 };
    SmoothedSvgImage stopButton { "stop", 0.4 };
    SvgAndTextButton undoButton { {}, "undo" };
    SvgAndTextButton redoButton { {}, "redo" };
    SvgAndTextButton settingsButton { {}, "settings" };

    // Queues a tool-bar request on the controller's bus (nothing without one).
    void send (int type, double value);
};
