/*
 * Provides name look-up and a TCP stream whose waits can be cut short. The socket is non-blocking:
 * connecting, sending and reading try the system call first and, when it would block, wait in
 * Bounds::waitUntilReady(), which polls in short slices and checks the stop request and deadline
 * between them. getaddrinfo() cannot be interrupted, so names are looked up on a separate thread
 * that the caller may stop waiting for. Failures are thrown as std::system_error with an errno
 * code.
 */
#include "net/Socket.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

namespace net
{
namespace
{
// The longest single wait, and so roughly how long a stop request can go unnoticed.
constexpr auto waitSlice = std::chrono::milliseconds (25);

[[noreturn]] void throwSystemError (int code, const std::string& message)
{
    throw std::system_error (code, std::system_category(), message);
}

// One name look-up running on its own thread.
struct Lookup
{
    // Guards the fields below, which the worker writes and the waiting caller reads.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int result = 0;
    int systemError = 0;
    addrinfo* addresses = nullptr;

    ~Lookup()
    {
        // The worker and the caller share this object, so the list is freed once, by whichever
        // lets go last.
        if (addresses != nullptr)
            freeaddrinfo (addresses);
    }
};

// Look-up threads are joined, never detached: one still running when its caller gave
// up is joined by a later look-up or, at the latest, when the plug-in's code unloads,
// so no thread is left executing code that is gone.
class LookupThreads
{
public:
    ~LookupThreads()
    {
        std::lock_guard<std::mutex> guard (mutex);
        // Waits for look-ups still running, so destruction can take as long as the slowest
        // getaddrinfo() call.
        for (auto& entry : threads)
            entry.second.join();
    }

    void start (std::shared_ptr<Lookup> lookup, std::string host, std::string port, addrinfo hints)
    {
        std::lock_guard<std::mutex> guard (mutex);
        joinFinished();
        // The worker captures its own copies of everything it uses, because the caller may time
        // out and return while getaddrinfo() is still running.
        std::thread worker ([lookup, host = std::move (host), port = std::move (port), hints] {
            addrinfo* found = nullptr;
            const int rc = getaddrinfo (host.c_str(), port.c_str(), &hints, &found);
            // Saved at once, since the calls that follow may change errno.
            const int error = errno;
            std::lock_guard<std::mutex> g (lookup->mutex);
            lookup->result = rc;
            lookup->systemError = error;
            lookup->addresses = found;
            lookup->done = true;
            lookup->finished.notify_all();
        });
        threads.emplace_back (std::move (lookup), std::move (worker));
    }

private:
    void joinFinished()
    {
        // Moves the finished entries to the end and keeps the running ones in front, so only
        // threads that are about to return are joined below and start() is not held up by a slow
        // look-up.
        auto finished = std::stable_partition (threads.begin(), threads.end(), [] (auto& entry) {
            std::lock_guard<std::mutex> g (entry.first->mutex);
            return ! entry.first->done;
        });
        for (auto it = finished; it != threads.end(); ++it)
            it->second.join();
        threads.erase (finished, threads.end());
    }

    std::mutex mutex;
    std::vector<std::pair<std::shared_ptr<Lookup>, std::thread>> threads;
};

LookupThreads& lookupThreads()
{
    static LookupThreads threads;
    return threads;
}

Address firstAddress (const addrinfo* found, const std::string& host)
{
    // The length check keeps the copy below inside the storage. A null list is reported in the
    // same way.
    if (found == nullptr || found->ai_addrlen > sizeof (sockaddr_storage))
        throwSystemError (EADDRNOTAVAIL, "Failed to get address info of " + host);
    Address address;
    address.family = found->ai_family;
    address.length = (socklen_t) found->ai_addrlen;
    std::memcpy (&address.storage, found->ai_addr, found->ai_addrlen);
    return address;
}

int errorCodeOfLookup (int result, int systemError)
{
    // EAI_SYSTEM means that the real cause is in errno; other results have no errno and are mapped
    // to one.
    if (result == EAI_SYSTEM && systemError != 0)
        return systemError;
    return result == EAI_NONAME ? EHOSTUNREACH : EIO;
}
} // namespace

Bounds::Bounds (Clock::time_point end, std::function<bool()> stop)
    : exchangeEnd (end), shouldStop (std::move (stop))
{
}

void Bounds::check() const
{
    if (stopRequested())
        throwSystemError (ECANCELED, "Exchange stopped");
    if (Clock::now() >= exchangeEnd)
        throwSystemError (ETIMEDOUT, "Exchange took too long");
}

Clock::time_point Bounds::stepEnd (std::chrono::milliseconds stepTimeout) const
{
    // A step never outlasts the exchange: a 4 s timeout with 1.5 s left ends after 1.5 s.
    return std::min (Clock::now() + stepTimeout, exchangeEnd);
}

void Bounds::waitUntilReady (int fd, short events, std::chrono::milliseconds stepTimeout, const char* what) const
{
    // Fixed once, so neither the slices nor interrupted polls extend the wait.
    const auto end = stepEnd (stepTimeout);
    for (;;)
    {
        check();
        const auto now = Clock::now();
        if (now >= end)
            throwSystemError (ETIMEDOUT, std::string ("Timed out while ") + what);

        const auto slice = std::min<Clock::duration> (end - now, waitSlice);
        // A rest of less than a millisecond is cut to 0, which would make poll() return at once
        // and the loop spin; 1 makes it wait.
        const auto ms = (int) std::max<long long> (1, std::chrono::duration_cast<std::chrono::milliseconds> (slice).count());
        pollfd entry { fd, events, 0 };
        const int ready = ::poll (&entry, 1, ms);
        if (ready > 0)
            return; // errors and hang-ups show in the call that follows
        // An interrupted poll is no failure; the loop checks the bounds and polls again.
        if (ready < 0 && errno != EINTR)
            throwSystemError (errno, std::string ("Failed while ") + what);
    }
}

Address resolveFirst (const std::string& host, const std::string& port, int family,
                      std::chrono::milliseconds timeout, const Bounds& bounds)
{
    addrinfo hints {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;

    bounds.check();

    // A literal address needs no name service: resolve it here.
    addrinfo numericHints = hints;
    // With this flag a host name fails at once instead of being looked up, and the code goes on to
    // the thread below.
    numericHints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (getaddrinfo (host.c_str(), port.c_str(), &numericHints, &found) == 0)
    {
        std::unique_ptr<addrinfo, decltype (&freeaddrinfo)> owner (found, &freeaddrinfo);
        return firstAddress (found, host);
    }

    auto lookup = std::make_shared<Lookup>();
    lookupThreads().start (lookup, host, port, hints);

    const auto end = bounds.stepEnd (timeout);
    std::unique_lock<std::mutex> lock (lookup->mutex);
    // Testing the flag in a loop covers a worker that finished before the wait began, as well as
    // wake-ups without a cause.
    while (! lookup->done)
    {
        // Throwing here abandons only the wait. The worker keeps its share of the look-up and is
        // joined later by LookupThreads.
        if (bounds.stopRequested())
            throwSystemError (ECANCELED, "Exchange stopped");
        if (Clock::now() >= end)
            throwSystemError (ETIMEDOUT, "Failed to get address info of " + host);
        // Releases the lock while waiting, which the worker needs to store its result.
        lookup->finished.wait_for (lock, waitSlice);
    }

    if (lookup->result != 0)
        throwSystemError (errorCodeOfLookup (lookup->result, lookup->systemError),
                          "Failed to get address info of " + host);
    return firstAddress (lookup->addresses, host);
}

Socket::Socket (int family, const Bounds& bounds, std::chrono::milliseconds ioTimeout)
    : limits (bounds), stepTimeout (ioTimeout)
{
    fd = ::socket (family, SOCK_STREAM, 0);
    if (fd < 0)
        throwSystemError (errno, "Failed to create socket");

    const int flags = ::fcntl (fd, F_GETFL, 0);
    // Without O_NONBLOCK the calls below could block past every deadline. FD_CLOEXEC keeps the
    // descriptor out of programs the process starts.
    if (flags < 0 || ::fcntl (fd, F_SETFL, flags | O_NONBLOCK) < 0 || ::fcntl (fd, F_SETFD, FD_CLOEXEC) < 0)
    {
        // close() may change errno, so it is saved first. The destructor does not run when a
        // constructor throws, hence the explicit close.
        const int error = errno;
        ::close (fd);
        throwSystemError (error, "Failed to create socket");
    }

#if defined(SO_NOSIGPIPE)
    // Otherwise sending to a peer that has closed raises SIGPIPE, which by default ends the whole
    // process.
    const int on = 1;
    if (::setsockopt (fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof (on)) != 0)
    {
        const int error = errno;
        ::close (fd);
        throwSystemError (error, "Failed to set socket option");
    }
#endif
}

Socket::~Socket()
{
    if (fd >= 0)
        ::close (fd);
}

void Socket::connect (const Address& address, std::chrono::milliseconds timeout)
{
    limits.check();
    if (::connect (fd, reinterpret_cast<const sockaddr*> (&address.storage), address.length) == 0)
        return;

    // A non-blocking connect goes on in the background, also after EINTR.
    if (errno != EINPROGRESS && errno != EINTR)
        throwSystemError (errno, "Failed to connect");

    limits.waitUntilReady (fd, POLLOUT, timeout, "connecting");

    // A failed connect also makes the socket ready, so readiness alone proves nothing; SO_ERROR
    // holds the outcome.
    int error = 0;
    socklen_t length = sizeof (error);
    if (::getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error != 0)
        throwSystemError (error, "Failed to connect");
}

void Socket::writeAll (const uint8_t* data, std::size_t size)
{
#if defined(MSG_NOSIGNAL)
    constexpr int sendFlags = MSG_NOSIGNAL;
#else
    constexpr int sendFlags = 0; // SO_NOSIGPIPE is set on the socket
#endif

    while (size > 0)
    {
        // Checked on every round, since a peer that keeps accepting data would never lead into the
        // wait below.
        limits.check();
        const auto sent = ::send (fd, data, size, sendFlags);
        if (sent > 0)
        {
            // send() may take only part: of 5000 bytes it might accept 3000, and the next round
            // offers the other 2000.
            data += sent;
            size -= (std::size_t) sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            limits.waitUntilReady (fd, POLLOUT, stepTimeout, "sending");
            continue;
        }
        throwSystemError (sent < 0 ? errno : EIO, "Failed to send data");
    }
}

std::size_t Socket::readSome (uint8_t* data, std::size_t size)
{
    for (;;)
    {
        limits.check();
        const auto received = ::recv (fd, data, size, 0);
        // Zero means that the peer has closed its side, which callers take as the end of the
        // stream.
        if (received >= 0)
            return (std::size_t) received;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
        {
            // The step timeout starts afresh with each wait, so a slow but steady peer is held
            // only by the end of the exchange.
            limits.waitUntilReady (fd, POLLIN, stepTimeout, "reading");
            continue;
        }
        throwSystemError (errno, "Failed to read data");
    }
}
} // namespace net
