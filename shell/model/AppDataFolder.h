#pragma once

#include <juce_core/juce_core.h>

namespace model
{
// The plug-in's folder below the user's application-data folder: it holds the
// settings file and the preset folder.
inline juce::File getAppDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (juce::String ("Application Support/com.korvane.") + "TavikSynth");
}
} // namespace model
