#pragma once

#include "shell/events/Events.h"

#include <juce_core/juce_core.h>

#include <optional>

// What the update check does with the service's answer: read it as a version, compare
// it with this build's, and offer a newer one through a notice whose OK copies the
// download link to the clipboard and opens it in the browser.
namespace update
{
struct Version
{
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The answer as a plain version text (digits joined by single dots, short), trimmed of
// white space; nothing when it is anything else (an error page, a word, a huge number).
std::optional<juce::String> plainVersion (const juce::String& answer);

// Major before the first ".", minor up to the next ".", patch after the last "." (a text
// without "." gives its number as major and patch and 0 as minor). Numbers that do not
// fit are read as 0.
Version parseVersion (const juce::String& text);

bool isNewer (const Version& candidate, const Version& current);

// True when the answer is a version newer than this build's.
bool offersUpdate (const juce::String& answer);

// Lower-case base 16, no leading zeros.
juce::String toHex (juce::uint64 value);

juce::String downloadLink (const juce::String& downloadUrl, const juce::String& version, juce::uint64 visitId);

// The notice for a newer version; its OK opens the download link for that version.
NotificationEvent makeUpdateNotice (const juce::String& version, const juce::String& downloadUrl);

// Copies the link to the clipboard, opens it in the browser and tells how that went.
void openDownloadLink (const juce::String& version, const juce::String& downloadUrl);
} // namespace update
