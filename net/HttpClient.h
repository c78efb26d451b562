#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// A minimal blocking HTTP/1.1 client: one request per connection, no reuse, no redirects.
namespace http
{
// A request that cannot be sent as given (bad scheme, protocol or characters).
class RequestError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// A reply that cannot be read (unsupported encoding, malformed or cut short, too large).
class ResponseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Bounds on one exchange, so that a silent or hostile server cannot hold the calling
// thread (the update worker, the message thread, plug-in unload) or its memory.
struct Options
{
    std::chrono::milliseconds resolveTimeout { 4000 };
    std::chrono::milliseconds connectTimeout { 4000 };
    std::chrono::milliseconds ioTimeout { 4000 };       // each wait for a read or a write
    std::chrono::milliseconds exchangeTimeout { 10000 }; // the whole exchange, resolution included

    std::size_t maxLineLength = 8 * 1024;   // one status, header or chunk-size line
    std::size_t maxHeaderBytes = 32 * 1024; // the whole header block
    std::size_t maxBodyBytes = 1024 * 1024;

    // Polled while waiting; returning true cuts the exchange short.
    std::function<bool()> shouldStop;

    // PEM certificates trusted for https besides the system's roots; empty in the product.
    std::string extraTrustedCertificatesPem;
};

struct Reply
{
    int status = 0;
    std::vector<std::string> headers; // every line after the status line, without line end
    std::vector<uint8_t> body;        // decoded from chunks when the reply was chunked
};

struct Request
{
    uint8_t internetProtocol = 0; // 0 IPv4, 1 IPv6
    std::string scheme;           // "http" or "https"
    std::string host;             // name or address, without port
    std::string port;             // service name or decimal port
    std::string path;             // path and query, beginning with "/"
    Options options;

    // Performs one exchange. Throws RequestError, ResponseError or std::system_error.
    Reply send (const std::string& method,
                const std::string& body,
                const std::vector<std::string>& headers) const;

    // The request bytes send() writes; throws RequestError for an invalid request.
    std::string compose (const std::string& method,
                         const std::string& body,
                         const std::vector<std::string>& headers) const;
};
} // namespace http
