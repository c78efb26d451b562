/*
 * Drives TsServerComm against two loopback servers, one playing the service and one the probe
 * page, and checks the code, message and answer of its version query. getVersion() first fetches
 * ping.php and goes on to version.php when the ping reads exactly true; otherwise the probe page
 * decides which error is reported. The requests recorded by the service show which steps were
 * taken. The last two tests check a single Request with an expected answer and the building of
 * script addresses.
 */
#include "net/Kv_TavikServerComm.h"
#include "net/support/QuickOptions.h"
#include "net/support/Routes.h"

#include <gtest/gtest.h>

using namespace testnet;

namespace
{
// A juce::String built straight from a char pointer expects ASCII, so the Chinese messages have to
// go through fromUTF8.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// A service and a probe page on the loopback interface; an empty raw reply makes the
// fetch fail (the connection closes without a reply).
struct Fixture
{
    Fixture (const std::string& ping, const std::string& version, const std::string& probe)
        : service (routes ({ { "/tavik/ping.php", ping }, { "/tavik/version.php", version } })),
          probePage (routes ({ { "/", probe } }))
    {
    }

    TsServerComm client() const
    {
        return TsServerComm ({ juce::String (service.url ("/tavik/")), juce::String (probePage.url ("/")) }, quickOptions());
    }

    LoopbackServer service;
    LoopbackServer probePage;
};
} // namespace

TEST (TsServerComm, AsksForTheVersionAfterThePing)
{
    Fixture f (textReply ("true"), textReply ("1.0.5\n"), textReply ("<html>"));
    juce::String latest ("before");
    const auto result = f.client().getVersion (latest);

    EXPECT_EQ (result.code, 1);
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (latest, "1.0.5\n"); // the whole answer, as received

    const auto requests = f.service.requests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (targetOf (requests[0]), "/tavik/ping.php");
    EXPECT_EQ (targetOf (requests[1]), "/tavik/version.php?logiciel=TavikSynth&type=Synthe&version=1.0.4&os=macosx");
    // A good ping settles that the service is reachable, so the probe page is left alone.
    EXPECT_EQ (f.probePage.connections(), 0);

    EXPECT_EQ (f.client().downloadUrl, juce::String (f.service.url ("/tavik/download.php")));
}

TEST (TsServerComm, DiagnosesWhatIsOutOfReach)
{
    // An empty ping, version or probe stands for a failed fetch, while textReply ("") is a valid
    // reply with no body.
    struct Case { const char* what; std::string ping, version, probe; int code; const char* message; bool asksVersion; };
    // A ping of "true\n" is not "true", so the probe page is asked; it answers "x", which gives -2
    // with one request counted at the service. Had the probe failed or come back empty, the code
    // would be -1. After a good ping, an empty version gives -3 and a failed fetch -1, even though
    // the probe page is up.
    const Case cases[] = {
        { "error page as answer", textReply ("true"), textReply ("Internal error", 500), textReply ("x"), 1, "", true },
        { "empty answer", textReply ("true"), textReply (""), textReply ("x"), -3, "服务器无应答", true },
        { "version fetch fails", textReply ("true"), "", textReply ("x"), -1, "无法访问互联网", true },
        { "ping with a line break", textReply ("true\n"), textReply ("1.0.5"), textReply ("x"), -2, "无法访问tavik服务器", false },
        { "ping in capitals", textReply ("TRUE"), textReply ("1.0.5"), textReply ("x"), -2, "无法访问tavik服务器", false },
        { "service down, Internet up", "", textReply ("1.0.5"), textReply ("<html>"), -2, "无法访问tavik服务器", false },
        { "no network at all", "", textReply ("1.0.5"), "", -1, "无法访问互联网", false },
        { "probe page empty", textReply ("false"), textReply ("1.0.5"), textReply (""), -1, "无法访问互联网", false },
    };
    for (const auto& c : cases)
    {
        Fixture f (c.ping, c.version, c.probe);
        juce::String latest ("before");
        const auto result = f.client().getVersion (latest);
        EXPECT_EQ (result.code, c.code) << c.what;
        EXPECT_EQ (result.message, utf8 (c.message)) << c.what;
        // On failure the caller's string keeps its old value; a 500 page counts as an answer and
        // replaces it.
        EXPECT_EQ (latest, c.code == 1 ? juce::String ("Internal error") : juce::String ("before")) << c.what;
        EXPECT_EQ (f.service.requests().size(), c.asksVersion ? 2u : 1u) << c.what;
    }
}

TEST (TsServerComm, ARequestWithAnExpectedAnswerAcceptsOnlyThatAnswer)
{
    Fixture f (textReply ("true"), textReply ("1.0.5"), textReply ("x"));
    const TsServerComm::Addresses addresses { f.service.url ("/tavik/"), f.probePage.url ("/") };

    TsServerComm::Request matching { f.service.url ("/tavik/version.php"), "1.0.5", {}, addresses, quickOptions() };
    EXPECT_EQ (matching.make().code, 1);
    EXPECT_EQ (matching.answer, "1.0.5");

    // version.php sends 1.0.5, so expecting 2.0.0 gives -4, and the unexpected text is not kept in
    // answer.
    TsServerComm::Request differing { f.service.url ("/tavik/version.php"), "2.0.0", {}, addresses, quickOptions() };
    const auto result = differing.make();
    EXPECT_EQ (result.code, -4);
    EXPECT_EQ (result.message, utf8 ("来自服务器的无效应答"));
    EXPECT_TRUE (differing.answer.isEmpty());
}

TEST (TsServerComm, BuildsScriptAddressesFromTheBase)
{
    const TsServerComm client ({ "https://service.test/base/", "https://probe.test/" });
    EXPECT_EQ (client.versionUrl, "https://service.test/base/version.php");
    EXPECT_EQ (client.downloadUrl, "https://service.test/base/download.php");

    const auto defaults = TsServerComm::defaultAddresses();
    EXPECT_TRUE (defaults.serviceBaseUrl.startsWith ("https://") && defaults.serviceBaseUrl.endsWith ("/"));
    EXPECT_TRUE (defaults.internetProbeUrl.startsWith ("https://"));
}
