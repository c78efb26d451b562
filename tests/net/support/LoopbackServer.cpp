/*
 * Runs a small scripted HTTP or HTTPS server for tests. The constructor loads the TLS identity if
 * there is one, listens on a free port and starts a thread in serve(), which hands one connection
 * at a time to serveOne(). There the request is read and recorded, the handler picks an Answer and
 * its pieces are written. The mutex guards the recorded requests, and atomics carry the stop flag
 * and the connection count. heldOpen belongs to the thread until the destructor has joined it.
 */
#include "net/support/LoopbackServer.h"

#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testnet
{
namespace
{
constexpr auto lifetime = std::chrono::seconds (20);

int listenOnLoopback (int& port)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, and getsockname reads back which one it was.
    address.sin_port = 0;
    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, 16) != 0)
        throw std::runtime_error ("loopback server: cannot listen");
    socklen_t length = sizeof (address);
    ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
    port = ntohs (address.sin_port);
    return fd;
}

// Limits each blocking receive or send to 3 seconds, so a client that goes quiet cannot keep the
// server thread, and the join in the destructor, waiting for good.
void setTimeouts (int fd)
{
    timeval timeout { 3, 0 };
    ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof (timeout));
    ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof (timeout));
}

SSL_CTX* makeServerContext (const Identity& identity)
{
    SSL_CTX* context = SSL_CTX_new (TLS_server_method());
    BIO* certificateSource = BIO_new_mem_buf (identity.certificatePem.data(), (int) identity.certificatePem.size());
    X509* certificate = PEM_read_bio_X509 (certificateSource, nullptr, nullptr, nullptr);
    BIO* keySource = BIO_new_mem_buf (identity.keyPem.data(), (int) identity.keyPem.size());
    EVP_PKEY* key = PEM_read_bio_PrivateKey (keySource, nullptr, nullptr, nullptr);
    const bool ok = context != nullptr && certificate != nullptr && key != nullptr
                 && SSL_CTX_use_certificate (context, certificate) == 1 && SSL_CTX_use_PrivateKey (context, key) == 1;
    // Once set, the context keeps its own references to certificate and key, and the free
    // functions accept null, so this cleanup serves success and failure alike.
    X509_free (certificate);
    EVP_PKEY_free (key);
    BIO_free (certificateSource);
    BIO_free (keySource);
    if (! ok)
        throw std::runtime_error ("loopback server: cannot load the TLS identity");
    return context;
}

// Reads one request: the header block and as many body bytes as it announces.
std::string readRequest (const std::function<int (char*, int)>& read)
{
    std::string request;
    char buffer[4096];
    for (;;)
    {
        const auto headerEnd = request.find ("\r\n\r\n");
        if (headerEnd != std::string::npos)
        {
            std::size_t length = 0;
            const auto field = request.find ("Content-Length: ");
            if (field != std::string::npos && field < headerEnd)
                length = std::stoul (request.substr (field + 16));
            // With the blank line found at 40 and a Content-Length of 5, the request is whole at
            // 40 + 4 + 5 = 49 bytes.
            if (request.size() >= headerEnd + 4 + length)
                return request;
        }
        const int n = read (buffer, (int) sizeof (buffer));
        // On a close, error or timeout the part received so far is returned.
        if (n <= 0)
            return request;
        request.append (buffer, (std::size_t) n);
    }
}
} // namespace

Answer answerWith (std::string rawReply)
{
    Answer answer;
    answer.pieces.push_back (std::move (rawReply));
    return answer;
}

Answer silence()
{
    Answer answer;
    answer.holdOpen = true;
    return answer;
}

LoopbackServer::LoopbackServer (Handler h, int max, std::optional<Identity> identity)
    : handler (std::move (h)), maxConnections (max), tls (std::move (identity))
{
    if (tls)
        tlsContext = makeServerContext (*tls);
    listener = listenOnLoopback (boundPort);
    // The thread starts last because serve() uses the members set above. The socket already
    // listens, so a client may connect before the thread has accepted.
    thread = std::thread ([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    stopping = true;
    // Joining comes before the closes, as the thread still uses the listener and may add to
    // heldOpen.
    thread.join();
    for (const int fd : heldOpen)
        ::close (fd);
    ::close (listener);
    if (tlsContext != nullptr)
        SSL_CTX_free (static_cast<SSL_CTX*> (tlsContext));
}

std::string LoopbackServer::url (const std::string& path) const
{
    return std::string (tls ? "https" : "http") + "://127.0.0.1:" + std::to_string (boundPort) + path;
}

std::vector<std::string> LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return received;
}

void LoopbackServer::serve()
{
    // A client that hangs up early must not kill the test run with SIGPIPE (TLS writes
    // cannot pass MSG_NOSIGNAL); the signal is blocked on this thread only.
    sigset_t pipeSignal;
    sigemptyset (&pipeSignal);
    sigaddset (&pipeSignal, SIGPIPE);
    pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);

    const auto end = std::chrono::steady_clock::now() + lifetime;
    while (! stopping && accepted < maxConnections && std::chrono::steady_clock::now() < end)
    {
        // The 20 ms wait, instead of a blocking accept, lets the loop look at stopping and the
        // time limit again.
        pollfd entry { listener, POLLIN, 0 };
        if (::poll (&entry, 1, 20) <= 0)
            continue;
        const int fd = ::accept (listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        ++accepted;
        setTimeouts (fd);
        serveOne (fd);
    }
}

void LoopbackServer::serveOne (int fd)
{
    SSL* ssl = nullptr;
    std::function<int (char*, int)> read = [fd] (char* data, int size) { return (int) ::recv (fd, data, (std::size_t) size, 0); };
    std::function<void (const std::string&)> write = [fd] (const std::string& bytes) {
        ::send (fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    };

    if (tlsContext != nullptr)
    {
        ssl = SSL_new (static_cast<SSL_CTX*> (tlsContext));
        SSL_set_fd (ssl, fd);
        if (SSL_accept (ssl) != 1)
        {
            // The client refused the certificate (or never spoke TLS).
            SSL_free (ssl);
            ::close (fd);
            std::lock_guard<std::mutex> guard (mutex);
            // An empty entry marks a connection that ended in the handshake, before any request
            // was read.
            received.emplace_back();
            return;
        }
        read = [ssl] (char* data, int size) { return SSL_read (ssl, data, size); };
        write = [ssl] (const std::string& bytes) { SSL_write (ssl, bytes.data(), (int) bytes.size()); };
    }

    const auto request = readRequest (read);
    {
        // Recorded before the answer is written, so a client that has its reply will find its
        // request in requests().
        std::lock_guard<std::mutex> guard (mutex);
        received.push_back (request);
    }

    const auto answer = handler (request);
    for (std::size_t i = 0; i < answer.pieces.size() && ! stopping; ++i)
    {
        if (i > 0)
            std::this_thread::sleep_for (answer.pause);
        if (! answer.pieces[i].empty())
            write (answer.pieces[i]);
    }

    if (answer.holdOpen)
    {
        heldOpen.push_back (fd); // closed when the server stops
        // SSL_free leaves the descriptor open, because SSL_set_fd does not hand over its
        // ownership.
        if (ssl != nullptr)
            SSL_free (ssl);
        return;
    }

    if (ssl != nullptr)
    {
        // SSL_shutdown sends the message that tells the client the reply ended on purpose; without
        // it the client just sees the connection drop.
        if (! answer.skipTlsClose)
            SSL_shutdown (ssl);
        SSL_free (ssl);
    }
    ::close (fd);
}

int closedPort()
{
    int port = 0;
    // Binding and closing again yields a port number that was free just now; nothing reserves it
    // afterwards.
    const int fd = listenOnLoopback (port);
    ::close (fd);
    return port;
}
} // namespace testnet
