#include "shell/model/Settings.h"

#include "shell/model/AppDataFolder.h"
#include "shell/model/SafeValueTreeReader.h"

#include <algorithm>

namespace model
{
namespace
{
// Far above any real settings file; a bigger one is damaged, not read.
constexpr juce::int64 maxSettingsFileSize = 1 << 20;

// "cn17" -> 17; -1 unless the rest is a decimal number without leading zeros.
int entryIndexOf (const juce::String& key, const char* prefix)
{
    if (! key.startsWith (prefix))
        return -1;

    const auto digits = key.substring (2);
    if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789")
        || (digits.length() > 1 && digits[0] == '0'))
        return -1;

    return digits.getIntValue();
}

bool isHttpsUrl (const juce::String& text)
{
    return text.startsWith ("https://") && text.length() > 8 && ! text.containsAnyOf (" \t\r\n");
}
} // namespace

int Favorites::find (const std::string& categoryName, const std::string& objectName) const
{
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].first == categoryName && (*this)[i].second == objectName)
            return (int) i;

    return -1;
}

void Favorites::save (juce::ValueTree& parent, const juce::String& childName) const
{
    juce::ValueTree child (childName);
    child.setProperty ("size", (int) size(), nullptr);

    for (size_t i = 0; i < size(); ++i)
    {
        const auto n = juce::String ((int) i);
        child.setProperty ("cn" + n, juce::String::fromUTF8 ((*this)[i].first.c_str()), nullptr);
        child.setProperty ("on" + n, juce::String::fromUTF8 ((*this)[i].second.c_str()), nullptr);
    }

    parent.appendChild (child, nullptr);
}

void Favorites::load (const juce::ValueTree& parent, const juce::String& childName)
{
    clear();

    const auto child = parent.getChildWithName (childName);
    if (! child.isValid())
        return;

    const int declared = child.getProperty ("size", 0);

    // Walk the keys the file actually holds rather than trusting "size": a damaged
    // size must not make us loop for billions of rounds.
    std::vector<int> indices;
    for (int p = 0; p < child.getNumProperties(); ++p)
    {
        const auto i = entryIndexOf (child.getPropertyName (p).toString(), "cn");
        if (i >= 0 && i < declared)
            indices.push_back (i);
    }
    std::sort (indices.begin(), indices.end());
    indices.erase (std::unique (indices.begin(), indices.end()), indices.end());

    for (const auto i : indices)
    {
        const auto n = juce::String (i);
        const auto category = child.getProperty ("cn" + n).toString();
        const auto object = child.getProperty ("on" + n).toString();
        if (category.isNotEmpty() && object.isNotEmpty())
            emplace_back (category.toStdString(), object.toStdString());
    }
}

juce::File Settings::getDefaultSettingsFile()
{
    return getAppDataFolder().getChildFile ("settings.xml");
}

juce::ValueTree Settings::toValueTree() const
{
    juce::ValueTree root ("RootSettings");
    juce::ValueTree settings ("Settings");
    settings.setProperty ("useOpenGl", useOpenGl, nullptr);
    settings.setProperty ("isSynchronizedWithDaw", isSynchronizedWithDaw, nullptr);
    settings.setProperty ("defaultWidth", defaultWidth, nullptr);
    settings.setProperty ("defaultHeight", defaultHeight, nullptr);
    if (serviceBaseUrl != defaultServiceBaseUrl)
        settings.setProperty ("serviceBaseUrl", serviceBaseUrl, nullptr);
    if (internetProbeUrl != defaultInternetProbeUrl)
        settings.setProperty ("internetProbeUrl", internetProbeUrl, nullptr);
    favoritesPresets.save (settings, "FavoritesPresets");
    favoritesChordsProgression.save (settings, "FavoritesChordsProgression");
    root.appendChild (settings, nullptr);
    return root;
}

bool Settings::save() const
{
    const auto file = getDefaultSettingsFile();

    // On a fresh machine nothing has created the folder yet.
    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::MemoryOutputStream out;
    toValueTree().writeToStream (out);
    // Written to a temporary file beside it, then renamed over it: a reader never sees half a file.
    return file.replaceWithData (out.getData(), out.getDataSize());
}

bool Settings::saveChange (const std::function<void (Settings&)>& change)
{
    Settings merged (*this);
    merged.load();
    change (merged);
    *this = merged;
    return save();
}

bool Settings::toggleFavouritePreset (const std::string& categoryName, const std::string& presetName)
{
    return saveChange ([&] (Settings& s)
    {
        auto& list = s.favoritesPresets;
        const int i = list.find (categoryName, presetName);
        if (i >= 0)
            list.erase (list.begin() + i);
        else if (! categoryName.empty() && ! presetName.empty())
            list.emplace_back (categoryName, presetName);
    });
}

bool Settings::loadFromValueTree (const juce::ValueTree& root)
{
    if (! root.isValid())
        return false;

    // The root's own type does not matter.
    const auto settings = root.getChildWithName ("Settings");
    if (! settings.isValid())
        return false;

    // Mind the two OpenGL defaults: off without a file, on for a "Settings" child without the key.
    useOpenGl = settings.getProperty ("useOpenGl", true);
    isSynchronizedWithDaw = settings.getProperty ("isSynchronizedWithDaw", false);
    defaultWidth = settings.getProperty ("defaultWidth", 1060);
    defaultHeight = settings.getProperty ("defaultHeight", 600);
    favoritesPresets.load (settings, "FavoritesPresets");
    favoritesChordsProgression.load (settings, "FavoritesChordsProgression");

    const auto base = settings.getProperty ("serviceBaseUrl").toString();
    if (isHttpsUrl (base) && base.endsWithChar ('/'))
        serviceBaseUrl = base;
    const auto probe = settings.getProperty ("internetProbeUrl").toString();
    if (isHttpsUrl (probe))
        internetProbeUrl = probe;
    return true;
}

bool Settings::loadFromData (const void* data, size_t numBytes)
{
    return loadFromValueTree (readValueTreeSafely (data, numBytes));
}

void Settings::load()
{
    const auto file = getDefaultSettingsFile();
    if (! file.existsAsFile() || file.getSize() > maxSettingsFileSize)
        return;

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return;

    loadFromData (data.getData(), data.getSize());
}
} // namespace model
