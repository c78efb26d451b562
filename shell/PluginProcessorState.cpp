// The project state: the synthesizer's state and the shell model's record, each behind a
// 64-bit little-endian length. The program state is the synthesizer's alone.
#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/presets/Presets.h"
#include "synth/SerialisationTree.h"
#include "synth/TavikSynthAudioProcessor.h"

namespace
{
// Adds eight bytes at the end of whatever dest already holds, so a caller must append the length
// before the bytes it counts. On any platform 300 is stored as 2C 01 00 00 00 00 00 00.
void appendLength (juce::MemoryBlock& dest, juce::uint64 length)
{
    const auto le = juce::ByteOrder::swapIfBigEndian (length);
    dest.append (&le, sizeof (le));
}

// Reads eight bytes at offset without a bounds check. The caller must know they exist, which load
// tests before both of its calls.
juce::uint64 readLength (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (block.getData()) + offset);
}

// A trial parse: the tree is thrown away and only its validity counts.
bool readsAsStateTree (const juce::MemoryBlock& block)
{
    juce::ValueTree tree;
    SerialisationTree::MemoryBlockToValueTree (block, tree);
    return tree.isValid();
}

// The catalogue preset whose stored bytes are exactly these, or -1.
int findPresetHolding (const Presets& cat, const juce::MemoryBlock& bytes)
{
    for (const auto& p : cat.presets)
    {
        if (p.isFactoryPreset())
        {
            // The sizes are compared first so that memcmp stays inside both blocks.
            if ((size_t) p.dataSize == bytes.getSize() && std::memcmp (p.data, bytes.getData(), bytes.getSize()) == 0)
                return p.idx;
        }
        else if (p.presetFile.getSize() == (juce::int64) bytes.getSize())
        {
            // A preset file is read only once its size matches, which spares loading the other
            // files in the catalogue.
            juce::MemoryBlock stored;
            if (p.read (stored).wasRead() && stored == bytes)
                return p.idx;
        }
    }
    return -1;
}
} // namespace

void TavikStudioAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Without a controller destData stays as it came, with not even a length added.
    if (mainController == nullptr)
        return;

    // Without a synth this block stays empty and a length of 0 is written, so the model record
    // still has its place. For 100 synth bytes and 40 model bytes the second length sits at offset
    // 108, the model at 116, and the whole is 156 bytes.
    juce::MemoryBlock synthState;
    if (auto* synth = mainController->getAudioProcessor())
        synth->getStateInformation (synthState);
    appendLength (destData, synthState.getSize());
    destData.append (synthState.getData(), synthState.getSize());

    juce::MemoryBlock model;
    mainController->plugin.serialize (model);
    appendLength (destData, model.getSize());
    destData.append (model.getData(), model.getSize());
}

void TavikStudioAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    if (mainController != nullptr)
        if (auto* synth = mainController->getAudioProcessor())
            synth->getCurrentProgramStateInformation (destData);
}

void TavikStudioAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    load (data, sizeInBytes, false);
}

void TavikStudioAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    load (data, sizeInBytes, true);
}

// Each form falls back to the other: program data that is no state tree is tried as a project, and
// a project without valid lengths is tried as a program. The second fallback needs a readable tree
// and the first an unreadable one, so the two calls can't bounce back and forth.
void TavikStudioAudioProcessor::load (const void* data, int sizeInBytes, bool isProgram)
{
    if (data == nullptr || sizeInBytes <= 0 || mainController == nullptr)
        return;

    const juce::MemoryBlock copy (data, (size_t) sizeInBytes);
    const auto size = (juce::uint64) sizeInBytes;
    auto& controller = *mainController;
    auto& model = controller.plugin;

    if (isProgram)
    {
        auto* synth = controller.getAudioProcessor();
        if (synth == nullptr)
            return;

        if (! readsAsStateTree (copy))
            return load (data, sizeInBytes, false);

        // A program carries no controller map: the user's assignments stay as they are. A
        // bare state that does carry one is an older project's whole state: its map is restored.
        if (auto* tavik = dynamic_cast<TavikSynthAudioProcessor*> (synth))
            tavik->setState (copy.getData(), (int) copy.getSize(),
                             TavikSynthAudioProcessor::ControllerMapLoad::restoreIfStored);
        else
            synth->setCurrentProgramStateInformation (copy.getData(), (int) copy.getSize());

        // Name the preset that was loaded; a sound that is no catalogue preset leaves the names.
        const Presets cat (true);
        const int loaded = findPresetHolding (cat, copy);
        if (loaded >= 0)
        {
            // The preset may have no category; the model then gets an empty category name.
            const auto& p = cat.presets[(size_t) loaded];
            model.select (loaded, p.name, p.category != nullptr ? p.category->name : juce::String(), Presets::folderNameOf (p));
        }

        controller.takeMasterVolumeFromSynth();
        controller.callListener ([] (MainController::Listener& l) { l.updateToolBarFromModel (false); });
        return;
    }

    // The size is tested before the subtraction because size - 8 is unsigned and would wrap for
    // shorter data. With 156 bytes a synth length up to 148 is accepted.
    const auto synthSize = size >= 8 ? readLength (copy, 0) : 0;
    if (size < 8 || synthSize > size - 8)
    {
        // Not our two-part form: a project of an older version held a bare synth state.
        if (readsAsStateTree (copy))
            load (data, sizeInBytes, true);
        return;
    }

    // A synth length of 0 leaves the synth as it is and goes on to the model.
    if (synthSize > 0)
        if (auto* synth = controller.getAudioProcessor())
            synth->setStateInformation (static_cast<const char*> (copy.getData()) + 8, (int) synthSize);

    // Sixteen bytes are the two length fields. Data that ends before the second one leaves the
    // model unchanged.
    if (synthSize + 16 <= size)
    {
        const auto modelSize = readLength (copy, (size_t) synthSize + 8);
        // In the 156-byte example 156 - 16 - 100 leaves 40, so a model of 40 bytes just fits; a
        // longer claim is ignored.
        if (modelSize > 0 && modelSize <= size - 16 - synthSize)
        {
            const juce::MemoryBlock modelBlock (static_cast<const char*> (copy.getData()) + 16 + synthSize, (size_t) modelSize);
            // Must come before the bypass call, which reads the mute flag that this line restores.
            model.unserialize (modelBlock, 0);
            controller.setAudioByPass (model.mute.load());
            controller.takeMasterVolumeFromSynth();
        }
    }

    // Sent even when the model part was absent or refused, since the synth may have changed by
    // then.
    controller.callListener ([] (MainController::Listener& l) { l.updateFromModel (false, false, true); });
}
