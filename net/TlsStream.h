#pragma once

#include "net/Socket.h"

#include <memory>
#include <string>

namespace net
{
// TLS over a connected socket. The handshake names the host to the server and checks
// the server's chain against the system's trusted roots (plus any extra PEM
// certificates) and its name against the host; any failure throws.
class TlsStream : public Stream
{
public:
    TlsStream (Socket& socket, const std::string& host, const std::string& extraTrustedCertificatesPem);
    ~TlsStream() override;

    void writeAll (const uint8_t* data, std::size_t size) override;
    std::size_t readSome (uint8_t* data, std::size_t size) override;

private:
    struct Session;
    std::unique_ptr<Session> session;
};
} // namespace net
