#pragma once

#include "shell/model/PlainValueTree.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace model
{
class Settings;

// One change of the settings that the window asked to store: a star set or cleared, or the
// OpenGL switch. Held as values rather than code, so that a change that could not reach the
// settings file can be kept in a file of its own and applied later. Each says how things
// should be ("there", "on"), not "flip": applied twice, or to a file that another instance
// changed meanwhile, it gives what the user saw.
struct SettingsChange
{
    enum class Kind
    {
        none,         // changes nothing: a write that only merges what earlier sessions kept
        starPreset,
        unstarPreset,
        useOpenGl
    };

    Kind kind = Kind::none;
    std::string category, name; // the preset's, for a star
    bool on = false;            // for the switch
    juce::int64 madeAt = 0;     // when it was asked for (ms since 1970): the order of kept changes

    static SettingsChange star (const std::string& category, const std::string& name, bool starred);
    static SettingsChange openGl (bool on);

    void applyTo (Settings&) const;

    PlainValueTree toPlainTree() const;

    // Nothing for a record that is not a well-formed change (outside input).
    static std::optional<SettingsChange> fromPlainTree (const PlainValueTree&);

    // Two lists of changes (each in the order it was asked for, by one process) as one, in
    // the order they were made; each list keeps its own order even if the clock went back.
    static std::vector<SettingsChange> inOrderMade (const std::vector<SettingsChange>& a, const std::vector<SettingsChange>& b);
};
} // namespace model
