/*
 * Asks a web service for its latest version text and turns each outcome into a numbered result
 * with a translated message. The addresses are chosen at construction, from the process-wide pin
 * or else the settings, so a later pin does not reach an existing object. getVersion() copies them
 * into a Request, whose make() runs two exchanges one after the other. The time limits apply to
 * each exchange, so with the defaults a call may block for about 20 s.
 */
#include "net/Kv_TavikServerComm.h"

#include "net/ReadFromURL.h"
#include "shell/model/Settings.h"

#include <mutex>

namespace
{
TsServerComm::Result failure (int code, const char* utf8Text)
{
    return { code, juce::translate (juce::String::fromUTF8 (utf8Text)) };
}

TsServerComm::Result noInternet() { return failure (-1, "无法访问互联网"); }
TsServerComm::Result serviceUnreachable() { return failure (-2, "无法访问tavik服务器"); }
TsServerComm::Result emptyAnswer() { return failure (-3, "服务器无应答"); }
TsServerComm::Result invalidAnswer() { return failure (-4, "来自服务器的无效应答"); }

struct PinnedAddresses
{
    std::mutex mutex;
    std::optional<TsServerComm::Addresses> addresses;
};

PinnedAddresses& pinned()
{
    static PinnedAddresses instance;
    return instance;
}
} // namespace

TsServerComm::TsServerComm() : TsServerComm (configuredAddresses()) {}

// Members are initialised in the order of their declaration, so both URLs are built before the
// addresses are moved from.
TsServerComm::TsServerComm (Addresses a, http::Options o)
    : versionUrl (a.serviceBaseUrl + "version.php"),
      downloadUrl (a.serviceBaseUrl + "download.php"),
      addresses (std::move (a)),
      options (std::move (o))
{
}

TsServerComm::Addresses TsServerComm::defaultAddresses()
{
    return { model::Settings::defaultServiceBaseUrl, model::Settings::defaultInternetProbeUrl };
}

TsServerComm::Addresses TsServerComm::configuredAddresses()
{
    {
        // The lock ends with this block, so reading the settings file does not hold up
        // pinAddresses().
        std::lock_guard<std::mutex> guard (pinned().mutex);
        if (pinned().addresses)
            return *pinned().addresses;
    }

    model::Settings settings;
    settings.load();
    return { settings.serviceBaseUrl, settings.internetProbeUrl };
}

void TsServerComm::pinAddresses (std::optional<Addresses> addresses)
{
    std::lock_guard<std::mutex> guard (pinned().mutex);
    pinned().addresses = std::move (addresses);
}

TsServerComm::Result TsServerComm::Request::make()
{
    juce::String ping;
    // The comparison is exact: an error page, or "true" with a line end behind it, counts as
    // unreachable.
    const bool reachable = ReadFromURL (addresses.serviceBaseUrl + "ping.php", ping, options) && ping == "true";

    if (! reachable)
    {
        juce::String probe;
        // Any text will do here, even an error page, since it shows that some server answered.
        const bool internetWorks = ReadFromURL (addresses.internetProbeUrl, probe, options) && probe.isNotEmpty();
        return internetWorks ? serviceUnreachable() : noInternet();
    }

    juce::String body;
    if (! ReadFromURL (url, body, options))
        return noInternet();
    if (body.isEmpty())
        return emptyAnswer();
    if (expectedAnswer.isNotEmpty() && body != expectedAnswer)
        return invalidAnswer();

    answer = body;
    return {};
}

TsServerComm::Result TsServerComm::getVersion (juce::String& latestVersion) const
{
    Request request;
    request.url = versionUrl + "?logiciel=TavikSynth" + "&type=Synthe" + "&version=" + productVersion + "&os=macosx";
    request.addresses = addresses;
    request.options = options;

    const auto result = request.make();
    // Success is code 1, the default of Result; the failures are negative.
    if (result.code < 1)
        return result;

    latestVersion = request.answer;
    return {};
}
