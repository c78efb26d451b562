#pragma once

#include "shell/editor/SvgToggleButton.h"
#include "shell/events/GObject.h"
#include "shell/model/Plugin.h"
#include "shell/presets/Presets.h"
#include "ui/SvgAndTextButton.h"

#include <functional>

// The tool bar's preset strip: a caption, the current preset's name, and the actions for the
// previous and next preset, saving a copy, renaming and deleting a user preset. A left click
// on the name opens the preset browser in every shell window. Every action becomes a preset
// request; the strip shows the outcome when the tool bar refreshes it from the model.
class PresetSelector : public Editor,
                       public juce::SettableTooltipClient
{
public:
    explicit PresetSelector (const model::Plugin& plugin);

    void updateFromModel();

    // Where a left click opens the browser: from the name's left edge to 10 pixels before
    // the first visible button of rename or save.
    juce::Rectangle<int> getNameArea() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // A name typed into the rename editor made legal: no characters a file name may not
    // hold, at most 16 characters.
    static juce::String legalPresetName (const juce::String& typed);

    const model::Plugin& plugin;
    std::function<void()> onToggle;
    juce::Label captionLabel, presetNameLabel;
    // Hidden for good: a click would run onToggle.
    SvgToggleButton toggleButton { "sound_preset_hover_svg", "sound_preset_svg", false };
    // Rename and delete show only for a user preset; hidden buttons keep their places.
    SvgAndTextButton previousButton { {}, "arrow_left" };
    SvgAndTextButton nextButton { {}, "arrow_right" };
    SvgAndTextButton saveButton { {}, "save" };
    SvgAndTextButton renameButton { {}, "edit" };
    SvgAndTextButton deleteButton { {}, "delete" };
    bool isUserPreset = false;

    // The delete confirmation's OK: queues the delete of the preset the question was about
    // (its names and user folder decide, the number is only a hint) when the selector still exists.
    static void confirmDelete (juce::Component::SafePointer<PresetSelector> selector, const Presets::Identity& preset);

    void previous();
    void next();
    void saveCopy();
    void rename();
    void askToDelete();

private:
    // The current preset's number in `catalogue`: found by the model's names when its stored
    // number is stale, -1 when it is gone; a selection without names goes by its number.
    int currentIn (const Presets& catalogue) const;
    void showPreset (const juce::String& name, bool userPreset);
    // Queues a select of preset `program` of `catalogue`, named as that scan lists it.
    void selectNamed (const Presets& catalogue, int program);
    void renameEditorClosed();

    juce::String nameBeforeRename;
    juce::Component::SafePointer<juce::TextEditor> renameEditor;
};
