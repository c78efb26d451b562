/*
 * Builds single settings changes, applies them to a Settings object and converts them to and from
 * a "Change" tree. The factories stamp the time, applyTo writes the wanted end state into the
 * settings, and toPlainTree and fromPlainTree must agree on property names and value types.
 * Reading refuses a doubtful record as a whole instead of repairing it. inOrderMade joins two
 * lists by their stamps.
 */
#include "shell/model/SettingsChange.h"

#include "shell/model/Settings.h"

namespace model
{
namespace
{
// These words are the stored form of a kind, used for both writing and reading: changing one makes
// records already kept unreadable.
const char* nameOf (SettingsChange::Kind kind)
{
    switch (kind)
    {
        case SettingsChange::Kind::starPreset:   return "starPreset";
        case SettingsChange::Kind::unstarPreset: return "unstarPreset";
        case SettingsChange::Kind::useOpenGl:    return "useOpenGl";
        case SettingsChange::Kind::none:         break;
    }
    return "none";
}

// A name that Favorites could hold: not empty, and no longer than any real preset's.
bool isPlausibleName (const juce::var& value)
{
    return value.isString() && value.toString().isNotEmpty() && value.toString().length() <= 1024;
}
} // namespace

SettingsChange SettingsChange::star (const std::string& category, const std::string& name, bool starred)
{
    SettingsChange change;
    change.kind = starred ? Kind::starPreset : Kind::unstarPreset;
    change.category = category;
    change.name = name;
    change.madeAt = juce::Time::currentTimeMillis();
    return change;
}

SettingsChange SettingsChange::openGl (bool on)
{
    SettingsChange change;
    change.kind = Kind::useOpenGl;
    change.on = on;
    change.madeAt = juce::Time::currentTimeMillis();
    return change;
}

void SettingsChange::applyTo (Settings& settings) const
{
    auto& stars = settings.favoritesPresets;
    switch (kind)
    {
        case Kind::starPreset:
            // Looking the pair up first means a second application leaves the list unchanged.
            if (! category.empty() && ! name.empty() && stars.find (category, name) < 0)
                stars.emplace_back (category, name);
            break;
        case Kind::unstarPreset:
            if (const int i = stars.find (category, name); i >= 0)
                stars.erase (stars.begin() + i);
            break;
        case Kind::useOpenGl:
            settings.useOpenGl = on;
            break;
        case Kind::none:
            break;
    }
}

PlainValueTree SettingsChange::toPlainTree() const
{
    PlainValueTree tree { "Change", {}, {} };
    tree.properties.emplace_back ("kind", nameOf (kind));
    tree.properties.emplace_back ("madeAt", madeAt);
    // The else branch also takes Kind::none, whose record fromPlainTree refuses.
    if (kind == Kind::useOpenGl)
        tree.properties.emplace_back ("on", on);
    else
    {
        tree.properties.emplace_back ("category", juce::String::fromUTF8 (category.c_str()));
        tree.properties.emplace_back ("name", juce::String::fromUTF8 (name.c_str()));
    }
    return tree;
}

std::optional<SettingsChange> SettingsChange::fromPlainTree (const PlainValueTree& tree)
{
    if (tree.type != "Change")
        return std::nullopt;

    SettingsChange change;
    const auto kind = tree.getProperty ("kind").toString();
    const auto madeAt = tree.getProperty ("madeAt");
    // Either integer width passes; text or a double rejects the record, since inOrderMade relies
    // on the stamp.
    if (! (madeAt.isInt64() || madeAt.isInt()))
        return std::nullopt;
    change.madeAt = (juce::int64) madeAt;

    if (kind == nameOf (Kind::useOpenGl))
    {
        const auto on = tree.getProperty ("on");
        // Nothing is converted: an integer 1 or the text "true" rejects the record.
        if (! on.isBool())
            return std::nullopt;
        change.kind = Kind::useOpenGl;
        change.on = (bool) on;
        return change;
    }

    const bool starred = kind == nameOf (Kind::starPreset);
    if (! starred && kind != nameOf (Kind::unstarPreset))
        return std::nullopt;
    const auto category = tree.getProperty ("category"), name = tree.getProperty ("name");
    if (! isPlausibleName (category) || ! isPlausibleName (name))
        return std::nullopt;
    change.kind = starred ? Kind::starPreset : Kind::unstarPreset;
    change.category = category.toString().toStdString();
    change.name = name.toString().toStdString();
    return change;
}
std::vector<SettingsChange> SettingsChange::inOrderMade (const std::vector<SettingsChange>& a, const std::vector<SettingsChange>& b)
{
    std::vector<SettingsChange> merged;
    merged.reserve (a.size() + b.size());
    size_t i = 0, j = 0;
    // Takes the earlier of the two heads, a's on a tie, without sorting inside a list. With a
    // stamped 5, 3 and b stamped 4, the result is 4, 5, 3. Testing j first keeps b[j] from being
    // read past its end.
    while (i < a.size() || j < b.size())
        merged.push_back (j == b.size() || (i < a.size() && a[i].madeAt <= b[j].madeAt) ? a[i++] : b[j++]);
    return merged;
}
} // namespace model
