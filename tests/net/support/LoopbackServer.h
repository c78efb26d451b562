#pragma once

#include "net/support/TestCertificates.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testnet
{
// What the server does on one connection, after it has read the request.
struct Answer
{
    std::vector<std::string> pieces;             // written in order, with a pause between them
    bool holdOpen = false;                       // after the pieces, stay silent until the server stops
    bool skipTlsClose = false;                   // close the socket without closing TLS first
    std::chrono::milliseconds pause { 10 };
};

Answer answerWith (std::string rawReply);
Answer silence(); // accepts and never answers

using Handler = std::function<Answer (const std::string& request)>;

// A scripted HTTP server on 127.0.0.1 and a free port, run on its own thread. It serves
// at most maxConnections connections and stops by itself after a few seconds, so a
// test that goes wrong cannot hang on it.
class LoopbackServer
{
public:
    explicit LoopbackServer (Handler handler, int maxConnections = 8, std::optional<Identity> tls = std::nullopt);
    ~LoopbackServer();

    int port() const { return boundPort; }
    std::string url (const std::string& path) const;

    std::vector<std::string> requests() const; // the bytes of each request received, in order
    int connections() const { return accepted.load(); }

private:
    void serve();
    void serveOne (int fd);

    Handler handler;
    int maxConnections;
    std::optional<Identity> tls;
    void* tlsContext = nullptr;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> accepted { 0 };
    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::vector<int> heldOpen;
    std::thread thread;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();
} // namespace testnet
