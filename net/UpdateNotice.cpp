/*
 * Turns the update service's raw answer into a decision and builds the notice for a newer version.
 * offersUpdate() compares an answer with productVersion only after plainVersion() has accepted it.
 * The notice's OK runs openDownloadLink(), which adds the version and a random visit id to the
 * download address, then hands the link to the clipboard and the browser.
 */
#include "net/UpdateNotice.h"

#include "net/DesktopServices.h"
#include "net/Kv_TavikServerComm.h"

#include <limits>

namespace update
{
namespace
{
constexpr int maxVersionLength = 20;
constexpr int maxDigitsPerNumber = 9; // always fits a signed 32-bit number

// The leading decimal integer (white space and one sign allowed before it); 0 when
// there is none or it does not fit.
int leadingInteger (const juce::String& piece)
{
    auto p = piece.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + (*p - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is:
        // 2147483648 is refused at its tenth digit.
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return (int) (negative ? -value : value);
}

juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
} // namespace

std::optional<juce::String> plainVersion (const juce::String& answer)
{
    const auto text = answer.trim();
    if (text.isEmpty() || text.length() > maxVersionLength)
        return std::nullopt;

    // Counts the digits since the last dot, so that "1..2" and ".1" are refused for an empty
    // number and "1234567890" for a tenth digit.
    int digitsInNumber = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p >= '0' && *p <= '9')
        {
            if (++digitsInNumber > maxDigitsPerNumber)
                return std::nullopt;
        }
        else if (*p == '.' && digitsInNumber > 0)
        {
            digitsInNumber = 0;
        }
        else
        {
            return std::nullopt;
        }
    }
    if (digitsInNumber == 0) // a trailing "."
        return std::nullopt;
    return text;
}

Version parseVersion (const juce::String& text)
{
    const int firstDot = text.indexOfChar ('.');
    const int secondDot = firstDot < 0 ? -1 : text.indexOfChar (firstDot + 1, '.');
    const int lastDot = text.lastIndexOfChar ('.');

    Version version;
    version.major = leadingInteger (firstDot < 0 ? text : text.substring (0, firstDot));
    if (firstDot >= 0)
        version.minor = leadingInteger (secondDot < 0 ? text.substring (firstDot + 1)
                                                      : text.substring (firstDot + 1, secondDot));
    version.patch = leadingInteger (lastDot < 0 ? text : text.substring (lastDot + 1));
    return version;
}

// The first part that differs decides, so 2.0.0 is newer than 1.9.9. Equal versions are not newer.
bool isNewer (const Version& candidate, const Version& current)
{
    if (candidate.major != current.major)
        return candidate.major > current.major;
    if (candidate.minor != current.minor)
        return candidate.minor > current.minor;
    return candidate.patch > current.patch;
}

bool offersUpdate (const juce::String& answer)
{
    // The check must come first, since parseVersion() takes any text and would make numbers even
    // of an error page.
    const auto version = plainVersion (answer);
    return version.has_value() && isNewer (parseVersion (*version), parseVersion (TsServerComm::productVersion));
}

juce::String toHex (juce::uint64 value)
{
    const char* digits = "0123456789abcdef";
    juce::String text;
    // The body runs at least once, so 0 gives "0". For 31 it puts "f" down first and then "1"
    // before it, giving "1f".
    do
    {
        text = juce::String::charToString (digits[value & 15]) + text;
        value >>= 4;
    } while (value != 0);
    return text;
}

// The query is appended with its own "?", so downloadUrl must not carry one already.
juce::String downloadLink (const juce::String& downloadUrl, const juce::String& version, juce::uint64 visitId)
{
    return downloadUrl
         + "?logiciel=TavikSynth"
         + "&type=Synthe"
         + "&version=" + juce::URL::addEscapeChars (version, true)
         + "&os=macosx"
         + "&vId=" + toHex (visitId);
}

NotificationEvent makeUpdateNotice (const juce::String& version, const juce::String& downloadUrl)
{
    // The placeholder is filled in after translation, so one table entry serves every version.
    const auto title = juce::translate (utf8 ("新的更新<version>")).replace ("<version>", version);
    const auto message = juce::translate (utf8 ("您想下载吗？"));
    // Both texts are captured by value because OK may be pressed after the caller's strings are
    // gone.
    return NotificationEvent (title, message, true, [version, downloadUrl] { openDownloadLink (version, downloadUrl); });
}

void openDownloadLink (const juce::String& version, const juce::String& downloadUrl)
{
    // The cast keeps all 64 bits, so a negative number becomes a large id: -1 gives sixteen "f"
    // digits.
    const auto visitId = (juce::uint64) juce::Random::getSystemRandom().nextInt64();
    const auto link = downloadLink (downloadUrl, version, visitId);

    auto& desktop = DesktopServices::current();
    // Copied before the browser is tried, so the link is already on the clipboard when the failure
    // message says so.
    desktop.copyTextToClipboard (link);
    const bool opened = desktop.openInBrowser (juce::URL (link));

    const auto message = opened ? utf8 ("在浏览器中下载") : utf8 ("无法打开浏览器，链接已复制到剪贴板");
    // Which window's OK ran is not known here; like the notice, the answer goes to every window.
    NotificationEvent ({}, juce::translate (message)).send (ProcessBroadcast::everyInstance);
}
} // namespace update
