#include "shell/model/Settings.h"

#include "shell/model/AppDataFolder.h"
#include "shell/model/SafeValueTreeReader.h"
#include "shell/files/FileLock.h"
#include "shell/files/UserFileReader.h"
#include "shell/files/UserFileWriter.h"

#include <algorithm>

namespace model
{
namespace
{
// A favourite takes about 40 bytes, so 4 MiB holds some 100,000 of them, far beyond any real
// use, and reads in a few milliseconds; a bigger file is taken as damaged and kept aside.
constexpr size_t maxSettingsFileSize = 4 << 20;

// Another process holds the lock only for one read and one write of a small file.
constexpr int lockTimeoutMs = 3000;

juce::File lockFileFor (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".lock");
}

// Moves a damaged settings file out of the way (it may still hold the user's favourites);
// the file it became, or an empty File when it could not be moved.
juce::File keepAside (const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    for (int n = 0; n < 100; ++n)
    {
        const auto aside = file.getSiblingFile (file.getFileName() + ".damaged-" + stamp + (n == 0 ? juce::String() : "-" + juce::String (n)));
        juce::String error;
        const auto moved = userfiles::moveToNewName (file, aside, error);
        if (moved == userfiles::Creation::created)
            return aside;
        if (moved == userfiles::Creation::failed)
            break;
    }
    return {};
}

juce::String cannotStore (const juce::String& reason)
{
    return juce::translate ("Your settings could not be saved") + ": " + reason;
}

// "cn17" -> 17; -1 unless the rest is a decimal number without leading zeros.
int entryIndexOf (const juce::String& key, char first, char second)
{
    auto p = key.getCharPointer();
    if (*p != (juce::juce_wchar) first || *(p + 1) != (juce::juce_wchar) second)
        return -1;

    p += 2;
    if (*p == '0' && *(p + 1) != 0)
        return -1;

    int value = 0, digits = 0;
    for (; ! p.isEmpty(); ++p, ++digits)
    {
        const auto c = *p;
        if (c < '0' || c > '9' || digits == 9)
            return -1;
        value = value * 10 + (int) (c - '0');
    }
    return digits > 0 ? value : -1;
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

void Favorites::save (PlainValueTree& parent, const juce::String& childName) const
{
    PlainValueTree child { childName, {}, {} };
    child.properties.reserve (1 + 2 * size());
    child.properties.emplace_back ("size", (int) size());

    for (size_t i = 0; i < size(); ++i)
    {
        const auto n = juce::String ((int) i);
        child.properties.emplace_back ("cn" + n, juce::String::fromUTF8 ((*this)[i].first.c_str()));
        child.properties.emplace_back ("on" + n, juce::String::fromUTF8 ((*this)[i].second.c_str()));
    }

    parent.children.push_back (std::move (child));
}

void Favorites::load (const PlainValueTree& parent, const juce::String& childName)
{
    clear();

    const auto* child = parent.findChild (childName);
    if (child == nullptr)
        return;

    const int declared = child->getProperty ("size", 0);

    // Walk the keys the file actually holds rather than trusting "size": a damaged
    // size must not make us loop for billions of rounds. A key stored twice counts
    // with its last value, as a value tree reads it.
    struct Entry
    {
        int index;
        const juce::var* value;
    };
    std::vector<Entry> categories, objects;
    for (const auto& [name, value] : child->properties)
    {
        if (const auto i = entryIndexOf (name, 'c', 'n'); i >= 0 && i < declared)
            categories.push_back ({ i, &value });
        else if (const auto j = entryIndexOf (name, 'o', 'n'); j >= 0 && j < declared)
            objects.push_back ({ j, &value });
    }

    // By index, the last stored first among equal ones.
    const auto byIndexLastFirst = [] (std::vector<Entry>& entries)
    {
        std::reverse (entries.begin(), entries.end());
        std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.index < b.index; });
        entries.erase (std::unique (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.index == b.index; }), entries.end());
    };
    byIndexLastFirst (categories);
    byIndexLastFirst (objects);

    auto object = objects.begin();
    for (const auto& category : categories)
    {
        while (object != objects.end() && object->index < category.index)
            ++object;
        if (object == objects.end() || object->index != category.index)
            continue;

        const auto categoryName = category.value->toString();
        const auto objectName = object->value->toString();
        if (categoryName.isNotEmpty() && objectName.isNotEmpty())
            emplace_back (categoryName.toStdString(), objectName.toStdString());
    }
}

juce::File Settings::getDefaultSettingsFile()
{
    return getAppDataFolder().getChildFile ("settings.xml");
}

PlainValueTree Settings::toPlainTree() const
{
    PlainValueTree settings { "Settings", {}, {} };
    settings.properties.emplace_back ("useOpenGl", useOpenGl);
    settings.properties.emplace_back ("isSynchronizedWithDaw", isSynchronizedWithDaw);
    settings.properties.emplace_back ("defaultWidth", defaultWidth);
    settings.properties.emplace_back ("defaultHeight", defaultHeight);
    if (serviceBaseUrl != defaultServiceBaseUrl)
        settings.properties.emplace_back ("serviceBaseUrl", serviceBaseUrl);
    if (internetProbeUrl != defaultInternetProbeUrl)
        settings.properties.emplace_back ("internetProbeUrl", internetProbeUrl);
    favoritesPresets.save (settings, "FavoritesPresets");
    favoritesChordsProgression.save (settings, "FavoritesChordsProgression");
    return { "RootSettings", {}, { std::move (settings) } };
}

juce::ValueTree Settings::toValueTree() const
{
    juce::MemoryOutputStream out;
    toPlainTree().writeToStream (out);
    return juce::ValueTree::readFromData (out.getData(), out.getDataSize());
}

Settings::SaveResult Settings::store (const std::function<void (Settings&)>& change, bool mergeWithFile, Settings& result) const
{
    result = *this;
    const auto file = getDefaultSettingsFile();

    // On a fresh machine nothing has created the folder yet.
    if (const auto created = userfiles::createFolder (file.getParentDirectory()); created.failed())
    {
        change (result);
        return { false, cannotStore (created.getErrorMessage()) };
    }

    // Held from the read to the rename, so that no other process writes in between.
    const userfiles::FileLock lock (lockFileFor (file), lockTimeoutMs);
    if (! lock.isLocked())
    {
        change (result);
        return { false, cannotStore (lock.getError()) };
    }

    juce::MemoryBlock data;
    const auto read = userfiles::readFile (file, maxSettingsFileSize, data);
    bool damaged = read.status == userfiles::ReadResult::tooLarge;
    if (read.wasRead())
    {
        Settings fromFile (result);
        damaged = ! fromFile.loadFromData (data.getData(), data.getSize());
        if (! damaged && mergeWithFile)
            result = fromFile;
    }
    change (result);

    // What is there but cannot be read may hold the user's favourites: never replaced.
    if (read.status == userfiles::ReadResult::notRegular || read.status == userfiles::ReadResult::unreadable)
        return { false, cannotStore (read.reason) };

    juce::String notice;
    if (damaged)
    {
        const auto aside = keepAside (file);
        if (aside == juce::File())
            return { false, cannotStore (file.getFullPathName() + " is damaged and could not be moved aside") };
        notice = juce::translate ("The settings file was damaged; it was kept as") + " " + aside.getFullPathName();
    }

    juce::MemoryOutputStream out;
    result.toPlainTree().writeToStream (out);
    if (const auto written = userfiles::replaceFile (file, out.getData(), out.getDataSize()); written.failed())
        return { false, cannotStore (written.getErrorMessage()) + (notice.isEmpty() ? juce::String() : "\n" + notice) };

    return { true, notice };
}

Settings::SaveResult Settings::save() const
{
    Settings written;
    return store ([] (Settings&) {}, false, written);
}

Settings::SaveResult Settings::saveChange (const std::function<void (Settings&)>& change)
{
    Settings merged;
    auto result = store (change, true, merged);
    *this = merged;
    return result;
}

Settings::SaveResult Settings::toggleFavouritePreset (const std::string& categoryName, const std::string& presetName)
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

bool Settings::loadFromPlainTree (const PlainValueTree& root)
{
    // The root's own type does not matter.
    const auto* settings = root.findChild ("Settings");
    if (settings == nullptr)
        return false;

    // Mind the two OpenGL defaults: off without a file, on for a "Settings" child without the key.
    useOpenGl = settings->getProperty ("useOpenGl", true);
    isSynchronizedWithDaw = settings->getProperty ("isSynchronizedWithDaw", false);
    defaultWidth = settings->getProperty ("defaultWidth", 1060);
    defaultHeight = settings->getProperty ("defaultHeight", 600);
    favoritesPresets.load (*settings, "FavoritesPresets");
    favoritesChordsProgression.load (*settings, "FavoritesChordsProgression");

    const auto base = settings->getProperty ("serviceBaseUrl").toString();
    if (isHttpsUrl (base) && base.endsWithChar ('/'))
        serviceBaseUrl = base;
    const auto probe = settings->getProperty ("internetProbeUrl").toString();
    if (isHttpsUrl (probe))
        internetProbeUrl = probe;
    return true;
}

bool Settings::loadFromValueTree (const juce::ValueTree& root)
{
    if (! root.isValid())
        return false;
    juce::MemoryOutputStream out;
    root.writeToStream (out);
    return loadFromData (out.getData(), out.getDataSize());
}

bool Settings::loadFromData (const void* data, size_t numBytes)
{
    const auto root = readPlainValueTreeSafely (data, numBytes);
    return root.has_value() && loadFromPlainTree (*root);
}

void Settings::load()
{
    juce::MemoryBlock data;
    if (userfiles::readFile (getDefaultSettingsFile(), maxSettingsFileSize, data).wasRead())
        loadFromData (data.getData(), data.getSize());
}
} // namespace model
