/*
 * Holds the plug-in's own state and turns it into bytes and back. Single numbers are atomics; the
 * preset's name, category and folder sit behind namesLock, and getSelection and select handle them
 * together with the program number. serialize appends fields in a fixed order that unserialize
 * must follow exactly. unserialize then looks the preset up by its names in a catalogue and
 * publishes the result through select.
 */
#include "shell/model/Plugin.h"

#include "shell/model/StringSerializer.h"
#include "shell/presets/Presets.h"

namespace model
{
namespace
{
// The width written is that of T, so callers cast to fixed-width types. Another type would shift
// every later field.
template <typename T>
void appendValue (juce::MemoryBlock& block, T value)
{
    // Little-endian on every platform we build for (x86-64 and arm64).
    static_assert (sizeof (T) <= 4);
    block.append (&value, sizeof (T));
}

// Reads a fixed-width field only when it lies wholly inside the block.
class FieldReader
{
public:
    FieldReader (const juce::MemoryBlock& b, size_t o) : block (b), offset (o) {}

    template <typename T>
    bool read (T& out)
    {
        // A refused read consumes nothing and leaves the caller's value as it was.
        if (! fits (sizeof (T)))
            return false;

        // Copied bytewise because fields are not aligned: after a 4-byte and a 1-byte field, the
        // next starts at byte 5.
        memcpy (&out, static_cast<const char*> (block.getData()) + offset + consumed, sizeof (T));
        consumed += sizeof (T);
        return true;
    }

    template <typename T>
    bool peek (T& out) const
    {
        if (! fits (sizeof (T)))
            return false;

        memcpy (&out, static_cast<const char*> (block.getData()) + offset + consumed, sizeof (T));
        return true;
    }

    bool fits (size_t width) const
    {
        const auto size = block.getSize();
        // Each subtraction is reached only when the test before it rules out wrapping below zero.
        // With size 10, offset 4 and consumed 3, 3 bytes remain, so a width of 4 is refused.
        return offset <= size && consumed <= size - offset && width <= size - offset - consumed;
    }

    size_t position() const { return offset + consumed; }
    // Not checked here: after a step past the end, fits refuses every further field.
    void advance (size_t n) { consumed += n; }
    size_t consumed = 0;

private:
    const juce::MemoryBlock& block;
    size_t offset;
};

template <typename T>
void readAtomic (FieldReader& reader, std::atomic<T>& field)
{
    // When the block ends early, the field keeps its present value.
    T value {};
    if (reader.read (value))
        field = value;
}
} // namespace

Plugin::Plugin (std::weak_ptr<sequencer::Sequencer> sequencerToUse, TavikStudioAudioProcessor& owner)
    : sequencer (std::move (sequencerToUse)), processor (owner)
{
    settings.load();
    editorWidth = 1060;
    editorHeight = 600;
}

Plugin::Selection Plugin::getSelection() const
{
    // The number is read under the lock too, so it matches the names select stored with it. The
    // lock is not re-entrant: nothing called while holding it may take it again.
    const juce::SpinLock::ScopedLockType sl (namesLock);
    return { currentProgram.load(), presetName, presetCategory, presetFolder };
}

void Plugin::select (int program, const juce::String& name, const juce::String& category, const juce::String& folder)
{
    const juce::SpinLock::ScopedLockType sl (namesLock);
    currentProgram = program;
    presetName = name;
    presetCategory = category;
    presetFolder = folder;
}

juce::String Plugin::getPresetName() const
{
    const juce::SpinLock::ScopedLockType sl (namesLock);
    return presetName;
}

juce::String Plugin::getPresetCategory() const
{
    const juce::SpinLock::ScopedLockType sl (namesLock);
    return presetCategory;
}

void Plugin::setPresetName (const juce::String& name)
{
    // Only the name changes; number, category and folder stay as they were.
    const juce::SpinLock::ScopedLockType sl (namesLock);
    presetName = name;
}

void Plugin::setPresetCategory (const juce::String& category)
{
    const juce::SpinLock::ScopedLockType sl (namesLock);
    presetCategory = category;
}

size_t Plugin::serialize (juce::MemoryBlock& block) const
{
    // The block may already hold other data, so only the bytes added here are counted.
    const auto start = block.getSize();
    auto [program, name, category, folder] = getSelection();
    juce::ignoreUnused (program); // the block stores names; the number is found again on restore

    appendValue (block, (std::int32_t) pluginType.load());
    appendValue (block, (std::uint8_t) (mute.load() ? 1 : 0));
    appendValue (block, masterVolume.load());
    // Fills the place where older blocks have a program number; -1 can never match an entry of the
    // legacy list.
    appendValue (block, (std::int32_t) -1);
    appendValue (block, pluginModelMarker);
    StringSerializer<juce::String> (name).save (block);
    StringSerializer<juce::String> (category).save (block);
    appendValue (block, (std::uint8_t) 0);
    appendValue (block, (std::int32_t) editorWidth.load());
    appendValue (block, (std::int32_t) editorHeight.load());
    // Written last and only when there is one, so a block without a folder simply ends after the
    // editor size.
    if (folder.isNotEmpty())
    {
        appendValue (block, presetFolderMarker);
        StringSerializer<juce::String> (folder).save (block);
    }
    return block.getSize() - start;
}

size_t Plugin::unserialize (const juce::MemoryBlock& block, size_t offset)
{
    // Builds a catalogue for this one call; a caller that already has one can use the other
    // overload.
    const Presets catalogue (true);
    return unserialize (block, offset, catalogue);
}

size_t Plugin::unserialize (const juce::MemoryBlock& block, size_t offset, const Presets& catalogue)
{
    FieldReader reader (block, offset);
    // Starting from the current selection lets a block that is cut short keep the present names.
    auto [program, name, category, folder] = getSelection();

    readAtomic (reader, pluginType);
    std::uint8_t muteByte = 0;
    if (reader.read (muteByte))
        mute = muteByte != 0;
    readAtomic (reader, masterVolume);
    reader.read (program);

    std::uint32_t marker = 0;
    // Only peeked at, because in an older block these bytes already belong to the fields that
    // follow.
    const bool currentForm = reader.peek (marker) && marker == pluginModelMarker;
    if (currentForm)
    {
        reader.advance (sizeof (marker));
        reader.advance (StringSerializer<juce::String> (name).load (block, reader.position()));
        reader.advance (StringSerializer<juce::String> (category).load (block, reader.position()));
    }
    else
    {
        // An older block's number counts within the legacy list, so it is turned into names before
        // the search in today's catalogue.
        const auto& legacy = Presets::getLegacyPresetList();
        if (program >= 0 && program < (int) legacy.presets.size())
        {
            const auto& preset = legacy.presets[(size_t) program];
            name = preset.name;
            category = preset.category != nullptr ? preset.category->name : juce::String();
        }
    }

    std::uint8_t reserved = 0;
    reader.read (reserved);
    readAtomic (reader, editorWidth);
    readAtomic (reader, editorHeight);

    // A block written before folders were stored (or for a factory preset) names none: the
    // preset is then found in the first folder that holds its name, as it always was.
    folder = {};
    if (currentForm && reader.peek (marker) && marker == presetFolderMarker)
    {
        reader.advance (sizeof (marker));
        reader.advance (StringSerializer<juce::String> (folder).load (block, reader.position()));
    }

    // Resolve by names in the current catalogue. A named preset that is gone (deleted since the
    // project was saved) keeps its names without a number: the project's own sound plays, and
    // the tool bar names that sound, not another preset. Only a nameless one falls back to
    // the catalogue's first preset.
    const int found = catalogue.getPresetIndex (-1, name, category, folder);
    if (found >= 0)
    {
        program = found;
        // The folder where the preset was actually found replaces the stored one.
        folder = Presets::folderNameOf (catalogue.presets[(size_t) found]);
    }
    else if (name.isNotEmpty() && category.isNotEmpty())
        program = -1;
    else if (! catalogue.presets.empty())
    {
        const auto& first = catalogue.presets.front();
        program = 0;
        name = first.name;
        category = first.category != nullptr ? first.category->name : juce::String();
        folder = Presets::folderNameOf (first);
    }

    // Published in one step at the end, so other threads never see a half-restored selection.
    select (program, name, category, folder);
    // Counted from offset, not from the start of the block.
    return reader.consumed;
}
} // namespace model
