#pragma once

#include "shell/model/Settings.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace sequencer
{
class Sequencer;
}
class TavikStudioAudioProcessor;
class Presets;

namespace model
{
// The shell's persistent model: the values of one plug-in instance that travel with
// the host project (selected preset, master volume, mute, editor size) plus the
// per-user settings. A restore writes it on the host's state thread while the
// message and audio threads read it, so the numbers are atomic and the two preset
// names are reached only through the guarded accessors.
class Plugin
{
public:
    static constexpr std::uint32_t pluginModelMarker = 0xBD0898A2u;
    // Behind the editor's size: the selected user preset's folder name follows. Older readers
    // stop before it; a block without it names no folder.
    static constexpr std::uint32_t presetFolderMarker = 0x46505654u;

    Plugin (std::weak_ptr<sequencer::Sequencer>, TavikStudioAudioProcessor&);

    std::atomic<std::int32_t> pluginType { 6 };
    std::atomic<bool> mute { false };
    std::atomic<float> masterVolume { 0.7f };
    std::atomic<std::int32_t> currentProgram { 0 };

    Settings settings;

    std::atomic<std::int32_t> editorWidth { 1060 };
    std::atomic<std::int32_t> editorHeight { 600 };

    std::weak_ptr<sequencer::Sequencer> sequencer;
    TavikStudioAudioProcessor& processor;

    // The selected preset: its number and the names that find it again. A user preset also
    // names its folder, as "User" and "User.old" may hold the same name.
    struct Selection
    {
        int program = 0;
        juce::String name;
        juce::String category;
        juce::String folder;
    };

    Selection getSelection() const;
    void select (int program, const juce::String& name, const juce::String& category, const juce::String& folder = {});

    juce::String getPresetName() const;
    juce::String getPresetCategory() const;
    void setPresetName (const juce::String&);
    void setPresetCategory (const juce::String&);

    // Appends the model block; returns the number of bytes appended.
    size_t serialize (juce::MemoryBlock&) const;

    // Reads a model block (current or legacy form) at offset, resolves the selected
    // preset against a fresh catalogue scan, and returns the bytes consumed.
    size_t unserialize (const juce::MemoryBlock&, size_t offset);

    // The same against a given catalogue.
    size_t unserialize (const juce::MemoryBlock&, size_t offset, const Presets& catalogue);

private:
    mutable juce::SpinLock namesLock;
    juce::String presetName;
    juce::String presetCategory;
    juce::String presetFolder;

    JUCE_DECLARE_NON_COPYABLE (Plugin)
};
} // namespace model
