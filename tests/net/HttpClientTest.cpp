/*
 * Exercises the HTTP client against servers on the loopback address, and in a few tests through
 * the request's fields and composed bytes alone. A test scripts the server's answer as pieces of
 * raw reply text, sends a request with http::Request::send or ReadFromURL, and checks the reply,
 * the recorded request bytes or the kind of failure. The two entry points report failure
 * differently: send throws, while ReadFromURL returns false and leaves its output string empty.
 * Limits and time-outs travel in the request's options, so a test that tunes them does so before
 * sending.
 */
#include "net/HttpClient.h"
#include "net/ReadFromURL.h"
#include "net/support/QuickOptions.h"
#include "net/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <system_error>

using namespace testnet;
using namespace std::chrono_literals;

namespace
{
http::Request requestTo (const LoopbackServer& server, const std::string& path)
{
    auto request = http::requestForUrl (server.url (path));
    // Replaces the whole options object, so a caller that wants its own limits or time-outs must
    // set them after this call, as fetch does.
    request.options = quickOptions();
    return request;
}

std::string bodyText (const http::Reply& reply)
{
    // Built from the iterator pair, so a zero byte in the body would be kept, unlike in the
    // juce::String that ReadFromURL fills.
    return std::string (reply.body.begin(), reply.body.end());
}

// Sends one GET to a server answering with the given pieces (holding the connection open
// afterwards when asked), and returns the reply.
http::Reply fetch (std::vector<std::string> pieces, bool holdOpen = false, http::Options options = quickOptions())
{
    Answer answer;
    answer.pieces = std::move (pieces);
    answer.holdOpen = holdOpen;
    // The lambda holds its own copy of the answer. The server is a local that lives until send has
    // returned, and the reply leaves by value.
    LoopbackServer server ([answer] (const std::string&) { return answer; }, 1);
    auto request = requestTo (server, "/");
    request.options = options;
    return request.send ("GET", {}, {});
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    // The steady clock is unaffected by changes to the system time, so the time-out bounds below
    // hold even if the wall clock is adjusted.
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST (HttpClient, SendsTheExactRequestBytes)
{
    LoopbackServer server ([] (const std::string&) { return answerWith ("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"); }, 2);
    const auto port = std::to_string (server.port());

    juce::String body;
    // An assertion rather than an expectation: the checks on the recorded requests below depend on
    // this exchange having taken place.
    ASSERT_TRUE (ReadFromURL (server.url ("/a/b.php?x=1&y=two#section"), body, quickOptions()));
    EXPECT_EQ (body, "ok");

    auto request = requestTo (server, "/submit");
    const auto reply = request.send ("POST", "hello", { "X-One: 1", "Accept: text/plain" });
    EXPECT_EQ (reply.status, 200);

    const auto requests = server.requests();
    // Guards the indexing that follows; with fewer than two recorded requests the test stops here
    // instead of reading past the end.
    ASSERT_EQ (requests.size(), 2u);
    // The fragment stays behind; an empty body still announces its length; a
    // non-default port stays in the Host line.
    EXPECT_EQ (requests[0], "GET /a/b.php?x=1&y=two HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nContent-Length: 0\r\n\r\n");
    // The caller's headers come first and in the given order, then Host and Content-Length. The
    // length 5 counts the bytes of "hello", which follow the blank line directly.
    EXPECT_EQ (requests[1], "POST /submit HTTP/1.1\r\nX-One: 1\r\nAccept: text/plain\r\nHost: 127.0.0.1:" + port
                                + "\r\nContent-Length: 5\r\n\r\nhello");
}

TEST (HttpClient, HostLineNamesThePortOnlyWhenItIsNotTheDefault)
{
    struct Case { const char* scheme; const char* host; const char* port; const char* hostLine; };
    // Whether a port is the default depends on the scheme: 80 is left out for http but written for
    // https. The service name "http" counts as the default too, and an IPv6 address gets brackets
    // so that its colons can't be confused with the one before the port.
    const Case cases[] = {
        { "http", "example.test", "80", "Host: example.test\r\n" },
        { "https", "example.test", "443", "Host: example.test\r\n" },
        { "http", "example.test", "http", "Host: example.test\r\n" },
        { "http", "example.test", "8080", "Host: example.test:8080\r\n" },
        { "https", "example.test", "80", "Host: example.test:80\r\n" },
        { "http", "::1", "8080", "Host: [::1]:8080\r\n" },
    };
    for (const auto& c : cases)
    {
        // The fields are filled in by hand, so the result doesn't depend on how requestForUrl
        // splits a URL.
        http::Request request;
        request.scheme = c.scheme;
        request.host = c.host;
        request.port = c.port;
        request.path = "/";
        const auto bytes = request.compose ("GET", {}, {});
        // The line break at the end of hostLine matters: without it "Host: example.test" would
        // also match inside "Host: example.test:8080", and a wrongly added port would go
        // unnoticed.
        EXPECT_NE (bytes.find (c.hostLine), std::string::npos) << c.scheme << " " << c.port << ": " << bytes;
    }
}

TEST (HttpClient, SplitsUrls)
{
    struct Case { const char* url; const char* scheme; const char* host; const char* port; const char* path; };
    // A URL without a scheme gets http and port 80, an https one without a port gets 443, and a
    // missing path becomes "/". The fragment is dropped even when it follows the host directly. An
    // empty scheme before "://" stays empty, which send refuses in the next test.
    const Case cases[] = {
        { "http://example.test:8080/v.php?a=1#top", "http", "example.test", "8080", "/v.php?a=1" },
        { "example.test/x", "http", "example.test", "80", "/x" },
        { "https://example.test", "https", "example.test", "443", "/" },
        { "https://example.test#frag", "https", "example.test", "443", "/" },
        { "://example.test/", "", "example.test", "80", "/" },
    };
    for (const auto& c : cases)
    {
        const auto request = http::requestForUrl (c.url);
        EXPECT_EQ (request.scheme, c.scheme) << c.url;
        EXPECT_EQ (request.host, c.host) << c.url;
        EXPECT_EQ (request.port, c.port) << c.url;
        EXPECT_EQ (request.path, c.path) << c.url;
        EXPECT_EQ (request.internetProtocol, 0) << c.url;
    }
}

TEST (HttpClient, RejectsRequestsThatCannotBeSent)
{
    // The baseline composes without an exception, so each later failure on a copy of it comes from
    // the one field that was changed.
    auto valid = http::requestForUrl ("http://127.0.0.1:1/");
    EXPECT_NO_THROW (valid.compose ("GET", {}, { "X: y" }));

    // Splitting the URL accepts an unknown scheme; the refusal comes from send.
    auto badScheme = http::requestForUrl ("ftp://127.0.0.1/");
    EXPECT_THROW (badScheme.send ("GET", {}, {}), http::RequestError);
    auto emptyScheme = http::requestForUrl ("://127.0.0.1/");
    EXPECT_THROW (emptyScheme.send ("GET", {}, {}), http::RequestError);
    auto badProtocol = valid;
    badProtocol.internetProtocol = 2;
    EXPECT_THROW (badProtocol.send ("GET", {}, {}), http::RequestError);

    // Outside text must not add lines of its own to the request.
    const std::string nul ("a\0b", 3);
    // A line break pair, a lone LF, a lone CR and a zero byte are each tried as method, path, host
    // and header value. The zero-byte string is built with an explicit length of 3, because a
    // plain literal would end after "a".
    for (const std::string& bad : { std::string ("a\r\nX-Injected: 1"), std::string ("a\nb"), std::string ("a\rb"), nul })
    {
        auto request = valid;
        EXPECT_THROW (request.compose (bad, {}, {}), http::RequestError);
        request.path = "/" + bad;
        EXPECT_THROW (request.compose ("GET", {}, {}), http::RequestError);
        // Starting again from the valid request undoes the bad path, so that the host alone can
        // cause the next exception.
        request = valid;
        request.host = bad;
        EXPECT_THROW (request.compose ("GET", {}, {}), http::RequestError);
        request = valid;
        EXPECT_THROW (request.compose ("GET", {}, { "X: " + bad }), http::RequestError);
        // The exception type tells the causes apart: a failed connection to port 1 would surface
        // as std::system_error, not as RequestError.
        EXPECT_THROW (request.send ("GET", {}, { "X: " + bad }), http::RequestError);
    }

    // The text set beforehand shows that the failed call itself emptied the string.
    juce::String out ("untouched");
    EXPECT_FALSE (ReadFromURL ("://127.0.0.1/", out, quickOptions()));
    EXPECT_TRUE (out.isEmpty());
}

TEST (HttpClient, ReadsBodiesByLengthChunksAndClose)
{
    // Ends on the announced length even though the server keeps the connection open;
    // header names match in any case and white space around the length is ignored.
    auto byLength = fetch ({ "HTTP/1.1 200 OK\r\ncontent-LENGTH:   5 \r\nX-Other: a:b\r\n\r\n", "he", "llo" }, true);
    EXPECT_EQ (byLength.status, 200);
    EXPECT_EQ (bodyText (byLength), "hello");
    // Header lines are stored as received, with their case and the space after the 5, and without
    // the status line.
    EXPECT_EQ (byLength.headers, (std::vector<std::string> { "content-LENGTH:   5 ", "X-Other: a:b" }));

    // Chunks split across reads, an extension, upper-case hex, a length that chunking
    // overrides, and trailers after the last chunk that are not waited for.
    auto chunked = fetch ({ "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\nContent-Length: 3\r\n\r\n",
                            "5;name=value\r\nhel", "lo\r\n", "B\r\n, chunked!!\r\n",
                            "0\r\nX-Trailer: t\r\n\r\n" },
                          true);
    // The sizes are hexadecimal: 5 bytes of "hello" and B, that is 11, of ", chunked!!" make 16.
    EXPECT_EQ (bodyText (chunked), "hello, chunked!!");

    // With neither a length nor chunks the body ends when the server closes, so holdOpen keeps its
    // default of false here.
    auto untilClose = fetch ({ "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n", "read until ", "close" });
    EXPECT_EQ (bodyText (untilClose), "read until close");

    // The connection stays open, so a client that waited for body bytes after a length of 0 would
    // run into its time-out.
    auto emptyByLength = fetch ({ "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n" }, true);
    EXPECT_EQ (emptyByLength.status, 204);
    EXPECT_TRUE (emptyByLength.body.empty());
}

TEST (HttpClient, ANotFoundReplyStillDeliversItsBody)
{
    LoopbackServer server ([] (const std::string&) {
        return answerWith ("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
    }, 2);

    auto request = requestTo (server, "/missing");
    EXPECT_EQ (request.send ("GET", {}, {}).status, 404);

    juce::String body;
    // ReadFromURL returns true for any status exercised here, 404 included; a caller who must tell
    // a missing page from a found one needs send and its status.
    EXPECT_TRUE (ReadFromURL (server.url ("/missing"), body, quickOptions()));
    EXPECT_EQ (body, "not found");
}

TEST (HttpClient, RefusesUnsupportedTransferEncodings)
{
    try
    {
        // The list is refused although it ends in chunked, since gzip would still have to be
        // undone. The catch is written out because EXPECT_THROW can't check the message, which
        // quotes the header's value.
        fetch ({ "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" });
        FAIL() << "accepted";
    }
    catch (const http::ResponseError& e)
    {
        EXPECT_STREQ (e.what(), "Unsupported transfer encoding: gzip, chunked");
    }

    LoopbackServer server ([] (const std::string&) {
        return answerWith ("HTTP/1.1 200 OK\r\nTransfer-Encoding: deflate\r\n\r\nxyz");
    }, 1);
    juce::String out ("untouched");
    EXPECT_FALSE (ReadFromURL (server.url ("/"), out, quickOptions()));
    EXPECT_TRUE (out.isEmpty());
}

TEST (HttpClient, ReportsARefusedConnection)
{
    auto request = http::requestForUrl ("http://127.0.0.1:" + std::to_string (closedPort()) + "/");
    request.options = quickOptions();
    try
    {
        request.send ("GET", {}, {});
        FAIL() << "connected";
    }
    catch (const std::system_error& e)
    {
        // The code carries the plain errno value, so callers can tell a refusal from a time-out
        // (ETIMEDOUT) or a stop (ECANCELED).
        EXPECT_EQ (e.code().value(), ECONNREFUSED);
        EXPECT_NE (std::string (e.what()).find ("Failed to connect"), std::string::npos);
    }
}

TEST (HttpClient, ResolvesNamesAndReportsUnknownOnes)
{
    LoopbackServer server ([] (const std::string&) { return answerWith ("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n!"); }, 1);
    juce::String body;
    EXPECT_TRUE (ReadFromURL ("http://localhost:" + juce::String (server.port()) + "/", body, quickOptions()));
    EXPECT_EQ (body, "!");

    // The top-level domain .invalid is reserved and doesn't resolve, so the failure comes from the
    // name lookup.
    auto unknown = http::requestForUrl ("http://no-such-host.invalid/");
    unknown.options = quickOptions();
    EXPECT_THROW (unknown.send ("GET", {}, {}), std::system_error);
}

TEST (HttpClient, ATruncatedReplyFails)
{
    // In order: 5 of 10 announced bytes, a chunk cut in the middle, a whole chunk without the
    // closing zero-size one, headers without their blank line, wrong line ends, and nothing at
    // all. The server closes after each, and that close must not pass for the end of a body.
    const std::vector<std::vector<std::string>> truncated = {
        { "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort" },
        { "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel" },
        { "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n" },
        { "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n" },
        { "HTTP/1.1 200 OK\nContent-Length: 2\n\nok" }, // a lone LF ends no line
        { "" },
    };
    for (const auto& pieces : truncated)
        EXPECT_THROW (fetch (pieces), http::ResponseError) << pieces[0];
}

TEST (HttpClient, MalformedNumbersFailTheExchange)
{
    // Covers text, a negative length and values too large for the usual integer types, in the
    // status, the length and the chunk size. The check accepts any std::exception, so the exact
    // type is left open.
    const std::vector<std::string> malformed = {
        "HTTP/1.1 abc OK\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.1 99999999999 OK\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: none\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n",
    };
    for (const auto& reply : malformed)
        EXPECT_THROW (fetch ({ reply }), std::exception) << reply;
}

TEST (HttpClient, CapsLinesHeadersAndBodies)
{
    auto options = quickOptions();
    options.maxLineLength = 100;
    options.maxHeaderBytes = 1000;
    options.maxBodyBytes = 1000;

    const std::string manyHeaders = [] {
        // The 40 lines are 40 or 41 bytes long, well under the line limit of 100, but add up to
        // more than 1600 bytes, so it is the header limit of 1000 that stops them.
        std::string block = "HTTP/1.1 200 OK\r\n";
        for (int i = 0; i < 40; ++i)
            block += "X-Filler-" + std::to_string (i) + ": abcdefghijklmnopqrstuvwxyz\r\n";
        return block;
    }();

    // The announced sizes fail before their bytes arrive. Chunk size 200 is hexadecimal for 512:
    // the first chunk fits, and the second would bring the total to 1024, over 1000.
    const std::vector<std::vector<std::string>> oversized = {
        { "HTTP/1.1 200 OK\r\nX-Long: " + std::string (200, 'a') }, // a line that never ends
        { manyHeaders },                                             // a header block that never ends
        { "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n" },
        { "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFF\r\n" },
        { "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n200\r\n" + std::string (512, 'a') + "\r\n200\r\n" },
        { "HTTP/1.1 200 OK\r\n\r\n", std::string (600, 'a'), std::string (600, 'b') }, // no length
    };
    // Each fails on its limit (a ResponseError), not by waiting for a time-out (a system error).
    for (const auto& pieces : oversized)
        EXPECT_THROW (fetch (pieces, true, options), http::ResponseError) << pieces[0].substr (0, 60);

    // The limit is inclusive: exactly 1000 bytes pass, while the announced 1001 above fail.
    EXPECT_EQ (fetch ({ "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string (1000, 'a') }, true, options).body.size(), 1000u);
}

TEST (HttpClient, TimeOutsBoundEveryWait)
{
    LoopbackServer silentServer ([] (const std::string&) { return silence(); }, 1);
    auto options = quickOptions();
    options.ioTimeout = 300ms;
    auto request = requestTo (silentServer, "/");
    request.options = options;
    auto start = std::chrono::steady_clock::now();
    try
    {
        request.send ("GET", {}, {});
        FAIL() << "a silent server answered";
    }
    catch (const std::system_error& e)
    {
        EXPECT_EQ (e.code().value(), ETIMEDOUT);
    }
    // The lower bound shows that the client really waited, with 50 ms of slack below the 300 ms
    // time-out; the upper one leaves room for a busy machine.
    EXPECT_GE (secondsSince (start), 0.25);
    EXPECT_LT (secondsSince (start), 2.0);

    // Each piece comes in time, but the whole exchange does not.
    Answer drip;
    drip.pieces.push_back ("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    // One header piece and 100 single bytes at 50 ms apart would take about 5 seconds. No gap
    // reaches the 300 ms limit for one wait, so the 600 ms limit on the exchange has to end it.
    drip.pieces.resize (101, "x");
    drip.pause = 50ms;
    LoopbackServer slowServer ([drip] (const std::string&) { return drip; }, 1);
    request = requestTo (slowServer, "/");
    request.options.ioTimeout = 300ms;
    request.options.exchangeTimeout = 600ms;
    start = std::chrono::steady_clock::now();
    EXPECT_THROW (request.send ("GET", {}, {}), std::system_error);
    EXPECT_LT (secondsSince (start), 2.0);
}

TEST (HttpClient, AStopRequestCutsARunningExchangeShort)
{
    LoopbackServer server ([] (const std::string&) { return silence(); }, 1);
    auto request = requestTo (server, "/");
    // Both time-outs lie far beyond the 2.5 seconds allowed below, so neither can be what ends the
    // exchange in time.
    request.options.ioTimeout = 5000ms;
    request.options.exchangeTimeout = 5000ms;
    const auto start = std::chrono::steady_clock::now();
    // Turns true 200 ms after the start, when the exchange is already waiting for the silent
    // server; the client must therefore ask again while it waits.
    request.options.shouldStop = [start] { return std::chrono::steady_clock::now() - start > 200ms; };
    try
    {
        request.send ("GET", {}, {});
        FAIL() << "a silent server answered";
    }
    catch (const std::system_error& e)
    {
        EXPECT_EQ (e.code().value(), ECANCELED);
    }
    EXPECT_LT (secondsSince (start), 2.5);

    juce::String out ("untouched");
    request.options.shouldStop = [] { return true; };
    EXPECT_FALSE (ReadFromURL (server.url ("/"), out, request.options));
    EXPECT_TRUE (out.isEmpty());
}

TEST (HttpClient, BodyTextStopsAtAZeroByte)
{
    LoopbackServer server ([] (const std::string&) {
        // The length has to be given because of the zero byte: 17 bytes of status line, 19 of
        // header, 2 for the blank line and 7 of body make 45.
        return answerWith (std::string ("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nab\0cdef", 45));
    }, 1);
    juce::String body;
    ASSERT_TRUE (ReadFromURL (server.url ("/"), body, quickOptions()));
    // The call succeeds although the text is cut: all 7 bytes are announced and sent, but the
    // string ends before the zero byte.
    EXPECT_EQ (body, "ab");
}
