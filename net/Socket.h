#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <sys/socket.h>

// A thin layer over the POSIX socket calls (Linux and macOS) in which every blocking
// step waits in short slices, bounded by its own time-out, the end of the whole
// exchange and the owner's stop request. Failures throw std::system_error.
namespace net
{
using Clock = std::chrono::steady_clock;

class Bounds
{
public:
    Bounds (Clock::time_point exchangeEnd, std::function<bool()> shouldStop);

    // Throws when the exchange is over time or its owner asked it to stop.
    void check() const;

    // Waits until the descriptor is ready (events as for poll) or throws on time-out.
    void waitUntilReady (int fd, short events, std::chrono::milliseconds stepTimeout, const char* what) const;

    // The time left for one step: its own time-out, cut at the end of the exchange.
    Clock::time_point stepEnd (std::chrono::milliseconds stepTimeout) const;

    bool stopRequested() const { return shouldStop && shouldStop(); }

private:
    Clock::time_point exchangeEnd;
    std::function<bool()> shouldStop;
};

struct Address
{
    int family = 0;
    sockaddr_storage storage {};
    socklen_t length = 0;
};

// Resolves host and port to their first stream address of the family. Name look-ups
// run on a helper thread so that the wait can end on time or on a stop request.
Address resolveFirst (const std::string& host, const std::string& port, int family,
                      std::chrono::milliseconds timeout, const Bounds& bounds);

// A connected stream of bytes: plain TCP or TLS over it.
class Stream
{
public:
    virtual ~Stream() = default;
    virtual void writeAll (const uint8_t* data, std::size_t size) = 0;
    // Up to size bytes; 0 once the peer has closed.
    virtual std::size_t readSome (uint8_t* data, std::size_t size) = 0;
};

class Socket : public Stream
{
public:
    // A non-blocking TCP socket that never raises SIGPIPE.
    Socket (int family, const Bounds& bounds, std::chrono::milliseconds ioTimeout);
    ~Socket() override;

    Socket (const Socket&) = delete;
    Socket& operator= (const Socket&) = delete;

    void connect (const Address& address, std::chrono::milliseconds timeout);

    void writeAll (const uint8_t* data, std::size_t size) override;
    std::size_t readSome (uint8_t* data, std::size_t size) override;

    const Bounds& bounds() const { return limits; }
    std::chrono::milliseconds ioTimeout() const { return stepTimeout; }

private:
    int fd = -1;
    const Bounds& limits;
    std::chrono::milliseconds stepTimeout;
};
} // namespace net
