/*
 * Sends HTTPS requests to a LoopbackServer and checks when the client must accept or refuse it.
 * authorities() supplies two roots: one that trustingTestRoot() puts into the client's options and
 * one that the client is never given. Each test signs a server identity with one of them, points a
 * request at the server's own port and looks at the reply or at the std::system_error thrown. The
 * cases cover a good identity, three that must be refused and a reply that ends with or without
 * the TLS close.
 */
#include "net/HttpClient.h"
#include "net/ReadFromURL.h"
#include "net/support/LoopbackServer.h"
#include "net/support/QuickOptions.h"
#include "net/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <system_error>

using namespace testnet;

namespace
{
struct Authorities
{
    Identity trusted = makeAuthority ("Tavik test root");
    Identity stranger = makeAuthority ("Unknown root");
};

const Authorities& authorities()
{
    // Built on the first call and shared by every later one, so the root a server identity is
    // signed with is the same one the client is told to trust.
    static const Authorities made;
    return made;
}

http::Options trustingTestRoot()
{
    auto options = quickOptions();
    options.extraTrustedCertificatesPem = authorities().trusted.certificatePem;
    return options;
}

Answer helloOverTls (const std::string&)
{
    return answerWith ("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
}
} // namespace

TEST (Https, AcceptsAServerWhoseChainAndNameCheckOut)
{
    LoopbackServer server (helloOverTls, 2, makeServerIdentity (authorities().trusted, "IP:127.0.0.1,DNS:localhost"));

    auto request = http::requestForUrl (server.url ("/secure?a=1"));
    request.options = trustingTestRoot();
    const auto reply = request.send ("GET", {}, {});
    EXPECT_EQ (reply.status, 200);
    EXPECT_EQ (std::string (reply.body.begin(), reply.body.end()), "hello");

    // The request passed through the channel exactly as over plain TCP.
    ASSERT_EQ (server.requests().size(), 1u);
    EXPECT_EQ (server.requests()[0], "GET /secure?a=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string (server.port())
                                         + "\r\nContent-Length: 0\r\n\r\n");

    juce::String body;
    EXPECT_TRUE (ReadFromURL ("https://localhost:" + juce::String (server.port()) + "/", body, trustingTestRoot()));
    EXPECT_EQ (body, "hello");
}

TEST (Https, RefusesUntrustedOrMisnamedServers)
{
    struct Case { const char* what; Identity serverIdentity; bool trustTestRoot; };
    const Case cases[] = {
        { "signed by an unknown root", makeServerIdentity (authorities().stranger, "IP:127.0.0.1"), true },
        { "made for another name", makeServerIdentity (authorities().trusted, "DNS:service.example,IP:10.1.2.3"), true },
        { "trusted only by the test root, which the product does not add", makeServerIdentity (authorities().trusted, "IP:127.0.0.1"), false },
    };
    for (const auto& c : cases)
    {
        LoopbackServer server (helloOverTls, 1, c.serverIdentity);
        auto request = http::requestForUrl (server.url ("/"));
        request.options = trustingTestRoot();
        // With the extra root taken away, a certificate for the right address and from the first
        // root must still be refused.
        if (! c.trustTestRoot)
            request.options.extraTrustedCertificatesPem.clear();
        try
        {
            request.send ("GET", {}, {});
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted a server " << c.what;
        }
        catch (const std::system_error& e)
        {
            // Checking the text tells a refused handshake from other errors, such as a failed
            // connect.
            EXPECT_NE (std::string (e.what()).find ("TLS handshake failed"), std::string::npos) << c.what << ": " << e.what();
        }
        // Nothing of the request reached the server.
        for (const auto& received : server.requests())
            EXPECT_TRUE (received.empty()) << c.what;
    }
}

TEST (Https, AReplyCutWithoutTlsCloseFails)
{
    // A body delimited by the close must end with the TLS close, or it may be truncated.
    Answer answer;
    answer.pieces = { "HTTP/1.1 200 OK\r\n\r\npartial" };
    answer.skipTlsClose = true;
    // The lambda holds its own copy of answer, so changing skipTlsClose below does not reach this
    // server.
    LoopbackServer server ([answer] (const std::string&) { return answer; }, 1,
                           makeServerIdentity (authorities().trusted, "IP:127.0.0.1"));
    auto request = http::requestForUrl (server.url ("/"));
    request.options = trustingTestRoot();
    try
    {
        request.send ("GET", {}, {});
        FAIL() << "accepted a cut reply";
    }
    catch (const std::system_error& e)
    {
        EXPECT_NE (std::string (e.what()).find ("without TLS close"), std::string::npos) << e.what();
    }

    // With the TLS close the same reply is complete.
    answer.skipTlsClose = false;
    LoopbackServer closingServer ([answer] (const std::string&) { return answer; }, 1,
                                  makeServerIdentity (authorities().trusted, "IP:127.0.0.1"));
    request = http::requestForUrl (closingServer.url ("/"));
    request.options = trustingTestRoot();
    const auto reply = request.send ("GET", {}, {});
    EXPECT_EQ (std::string (reply.body.begin(), reply.body.end()), "partial");
}
