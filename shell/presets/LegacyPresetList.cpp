// The older fixed numbering of 220 factory presets, kept so that projects saved with
// only a preset number still find their preset by category and name.
#include "shell/presets/Presets.h"

#include <BinaryData.h>

namespace
{
// An empty or relative path gives no file, so a stored path is never resolved against the current
// working folder.
juce::File absoluteFileOrNone (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

// Rebuilds the list from the tree alone, without scanning folders or resources. A wrong root type,
// or missing child lists, gives an empty result.
Presets Presets::fromValueTree (const juce::ValueTree& tree)
{
    Presets list (false);
    if (! tree.hasType ("Presets"))
        return list;

    for (const auto& child : tree.getChildWithName ("VCategory"))
    {
        Category category;
        // A child of another type still adds a default entry, so later categories keep their
        // positions.
        if (child.hasType ("Category"))
        {
            category.idx = child.getProperty ("idx", -1);
            category.name = child.getProperty ("name").toString();
            category.folder = absoluteFileOrNone (child.getProperty ("folder").toString());
            category.firstPresetIndex = child.getProperty ("firstPresetIndex", 0);
            category.numPresets = child.getProperty ("numPresets", 0);
        }
        list.categories.push_back (std::move (category));
    }

    for (const auto& child : tree.getChildWithName ("VPreset"))
    {
        Preset preset;
        // Skipping a foreign child would shift the ranges: a category with firstPresetIndex 3 and
        // numPresets 2 covers the fourth and fifth children, whatever their type.
        if (child.hasType ("Preset"))
        {
            preset.idx = child.getProperty ("idx", -1);
            preset.name = child.getProperty ("name").toString();
            preset.presetFile = absoluteFileOrNone (child.getProperty ("presetFile").toString());
        }
        list.presets.push_back (std::move (preset));
    }

    // Positions, not the stored idx values, decide which presets a category covers.
    list.linkCategories();
    return list;
}

Presets Presets::parseLegacyPresetList (const juce::String& xmlText)
{
    // Text that is not well-formed XML yields a null element and so an empty list.
    if (auto element = juce::XmlDocument (xmlText).getDocumentElement())
        return fromValueTree (juce::ValueTree::fromXml (*element));

    return Presets (false);
}

// The function-local static makes the first call do the parsing, with other threads waiting for
// it. An empty result is kept as well and not tried again.
const Presets& Presets::getLegacyPresetList()
{
    // Immutable once read: parsed once per process.
    static const Presets list = []
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            // Matched by original file name, while the data is fetched by the resource name at the
            // same index.
            if (juce::String (BinaryData::originalFilenames[i]) != "PresetList_v1_1_2.xml")
                continue;

            int size = 0;
            const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
            return parseLegacyPresetList (juce::String::createStringFromData (data, size));
        }

        return Presets (false);
    }();

    return list;
}
