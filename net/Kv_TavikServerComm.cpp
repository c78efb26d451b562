#include "net/Kv_TavikServerComm.h"

#include "net/ReadFromURL.h"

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
} // namespace

TsServerComm::TsServerComm() : TsServerComm (defaultAddresses()) {}

TsServerComm::TsServerComm (Addresses a, http::Options o)
    : versionUrl (a.serviceBaseUrl + "version.php"),
      downloadUrl (a.serviceBaseUrl + "download.php"),
      addresses (std::move (a)),
      options (std::move (o))
{
}

TsServerComm::Addresses TsServerComm::defaultAddresses()
{
    // Placeholder address of the makers' service until it has a public one.
    return { "https://service.korvane.example/tavik/", "https://www.example.com/" };
}

TsServerComm::Result TsServerComm::Request::make()
{
    juce::String ping;
    const bool reachable = ReadFromURL (addresses.serviceBaseUrl + "ping.php", ping, options) && ping == "true";

    if (! reachable)
    {
        juce::String probe;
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
    if (result.code < 1)
        return result;

    latestVersion = request.answer;
    return {};
}
