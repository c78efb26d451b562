// Glide, and the editor's own preset list and "Save" button (kept in the header, which the
// layout never shows).
#include "shell/events/Events.h"
#include "shell/events/GObject.h"
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/SectionLook.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"

void TavikSynthAudioProcessorEditor::configGlide()
{
    addAndMakeVisible (glideComp);
    glideComp.group.toggle.onClick = [this] {
        const bool on = glideComp.group.toggle.getToggleState();
        SectionLook::apply (glideComp, glideComp.group, { &glideComp.glideTimeSlider }, on);
        processor.setGlideActive (on);
    };
    glideComp.glideTimeSlider.onValueChange = [this] { processor.setGlideTime ((float) glideComp.glideTimeSlider.getValue()); };
}

void TavikSynthAudioProcessorEditor::configGlideMidiCC()
{
    hookMidi (glideComp.glideTimeSlider, SynthParameter::glideTime);
}

void TavikSynthAudioProcessorEditor::configPresets()
{
    addAndMakeVisible (headerComp);
    headerComp.presetComp.saveButton.onClick = [this] { saveEditorPreset(); };
    headerComp.presetComp.presetBox.onChange = [this] { loadEditorPreset(); };
}

void TavikSynthAudioProcessorEditor::saveEditorPreset()
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto saved = presetFiles.save (state);
    if (saved.number == 0)
    {
        // Nothing was written: say so in this instance's window, and list nothing that cannot be loaded.
        if (auto* shell = findParentComponentOfClass<WithEventHandler>())
            if (auto* bus = shell->getEventHandler())
                NotificationEvent (juce::translate ("Save"), saved.error).send (bus);
        return;
    }
    // The item's id is the file's number, so choosing it loads that very file.
    headerComp.presetComp.presetBox.addItem ("Preset" + juce::String (saved.number), saved.number);
}

void TavikSynthAudioProcessorEditor::loadEditorPreset()
{
    juce::MemoryBlock state;
    if (! presetFiles.load (headerComp.presetComp.presetBox.getSelectedId(), state))
        return;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    if (processor.listener != nullptr)
        processor.listener->updateAllParameters();
    processor.editedByUser();
}
