/*
 * Carries out a single HTTP exchange from start to finish. send() checks the scheme and protocol,
 * has compose() build the whole request, then resolves, connects, adds TLS for https, writes, and
 * feeds what it reads to a ReplyParser until that reports a complete reply. Requests are refused
 * before the network is touched, and one deadline covers the steps that follow.
 */
#include "net/HttpClient.h"

#include "net/HttpReplyParser.h"
#include "net/Socket.h"
#include "net/TlsStream.h"

#include <memory>

#include <netinet/in.h>

namespace http
{
namespace
{
// CR, LF or NUL in a request line or header would let outside text add lines of its own.
void checkLineText (const std::string& text, const char* what)
{
    // The explicit length of 3 keeps the NUL in the search set; built from the bare literal, the
    // string would end before it.
    if (text.find_first_of (std::string ("\r\n\0", 3)) != std::string::npos)
        throw RequestError (std::string ("Invalid character in the request's ") + what);
}

bool isDefaultPort (const std::string& scheme, const std::string& port)
{
    // A port may be a service name, so "https" under scheme https counts as default. Port 8080
    // does not: host ::1 then gives "[::1]:8080".
    if (port.empty() || port == scheme)
        return true;
    return port == (scheme == "https" ? "443" : "80");
}

std::string hostHeaderValue (const Request& request)
{
    // An IPv6 literal is bracketed so that its colons are not read as the port's.
    auto host = request.host.find (':') != std::string::npos ? "[" + request.host + "]" : request.host;
    if (! isDefaultPort (request.scheme, request.port))
        host += ":" + request.port;
    return host;
}

int addressFamily (uint8_t internetProtocol)
{
    switch (internetProtocol)
    {
        case 0: return AF_INET;
        case 1: return AF_INET6;
        default: throw RequestError ("Unsupported protocol");
    }
}
} // namespace

std::string Request::compose (const std::string& method,
                              const std::string& body,
                              const std::vector<std::string>& headers) const
{
    // The caller's header lines, method, path, host and port are checked before a byte is
    // composed, so a rejected request leaves nothing half built.
    checkLineText (method, "method");
    checkLineText (path, "path");
    checkLineText (host, "host");
    checkLineText (port, "port");
    for (const auto& header : headers)
        checkLineText (header, "header");

    std::string bytes;
    bytes.reserve (128 + path.size() + body.size());
    bytes += method + " " + path + " HTTP/1.1\r\n";
    for (const auto& header : headers)
        bytes += header + "\r\n";
    bytes += "Host: " + hostHeaderValue (*this) + "\r\n";
    bytes += "Content-Length: " + std::to_string (body.size()) + "\r\n";
    bytes += "\r\n";
    bytes += body;
    return bytes;
}

Reply Request::send (const std::string& method,
                     const std::string& body,
                     const std::vector<std::string>& headers) const
{
    if (scheme != "http" && scheme != "https")
        throw RequestError ("Only HTTP scheme is supported");
    const int family = addressFamily (internetProtocol);
    const auto requestBytes = compose (method, body, headers);

    // The end time is fixed before the look-up, so a slow step shortens the later ones: with the
    // default 10 s, a look-up of 3 s leaves 7 s.
    const net::Bounds bounds (net::Clock::now() + options.exchangeTimeout, options.shouldStop);
    const auto servicePort = port.empty() ? scheme : port;
    const auto address = net::resolveFirst (host, servicePort, family, options.resolveTimeout, bounds);

    net::Socket socket (address.family, bounds, options.ioTimeout);
    socket.connect (address, options.connectTimeout);

    // Declared after the socket, so it is destroyed before the socket it was built on.
    std::unique_ptr<net::TlsStream> tls;
    if (scheme == "https")
        tls = std::make_unique<net::TlsStream> (socket, host, options.extraTrustedCertificatesPem);
    net::Stream& stream = tls != nullptr ? static_cast<net::Stream&> (*tls) : socket;

    stream.writeAll (reinterpret_cast<const uint8_t*> (requestBytes.data()), requestBytes.size());

    ReplyParser parser (options);
    uint8_t piece[4096];
    for (;;)
    {
        const auto received = stream.readSome (piece, sizeof (piece));
        if (received == 0)
        {
            parser.finishOnClose();
            break;
        }
        // Stops as soon as the reply is complete. The request does not ask for the connection to
        // be closed, so waiting for the close could run into the timeout.
        if (parser.feed (piece, received))
            break;
    }
    return std::move (parser.reply());
}
} // namespace http
