/*
 * Runs OpenSSL over two memory BIOs instead of giving it the descriptor, so that each wait for the
 * network goes through Socket and keeps its time-outs and stop request. The constructor sets up
 * trust, the expected host and the BIOs, then completes the handshake, so a constructed stream is
 * ready for data. Handshake, reads and writes all go through Session::drive(), which repeats an
 * OpenSSL call while carrying encrypted bytes between the BIOs and the socket. The Socket is held
 * by reference and must outlive the stream.
 */
#include "net/TlsStream.h"

#include <cerrno>
#include <system_error>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace net
{
namespace
{
[[noreturn]] void throwTlsError (const std::string& message)
{
    throw std::system_error (EPROTO, std::system_category(), message);
}

std::string lastOpenSslError()
{
    const auto code = ERR_get_error();
    if (code == 0)
        return "unknown error";
    char text[256] = {};
    ERR_error_string_n (code, text, sizeof (text));
    return text;
}

bool isAddressLiteral (const std::string& host)
{
    unsigned char buffer[sizeof (in6_addr)];
    return inet_pton (AF_INET, host.c_str(), buffer) == 1 || inet_pton (AF_INET6, host.c_str(), buffer) == 1;
}

void trustExtraCertificates (SSL_CTX* context, const std::string& pem)
{
    if (pem.empty())
        return;

    // The BIO reads pem's memory in place, so pem must outlive it.
    std::unique_ptr<BIO, decltype (&BIO_free)> source (BIO_new_mem_buf (pem.data(), (int) pem.size()), &BIO_free);
    auto* store = SSL_CTX_get_cert_store (context);
    int added = 0;
    while (X509* certificate = PEM_read_bio_X509 (source.get(), nullptr, nullptr, nullptr))
    {
        X509_STORE_add_cert (store, certificate);
        // The store holds its own reference, so the one from the read is released here.
        X509_free (certificate);
        ++added;
    }
    ERR_clear_error(); // the read that found no more certificates
    if (added == 0)
        throwTlsError ("No certificate in the extra trusted certificates");
}
} // namespace

struct TlsStream::Session
{
    Socket& socket;
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    BIO* incoming = nullptr; // network to TLS, owned by ssl
    BIO* outgoing = nullptr; // TLS to network, owned by ssl
    // Once set, drive() treats a further want for input as a failure instead of reading again.
    bool peerClosed = false;

    explicit Session (Socket& s) : socket (s) {}

    // Also cleans up when the TlsStream constructor throws half-way, hence the null checks.
    // Freeing ssl frees its BIOs too.
    ~Session()
    {
        if (ssl != nullptr)
            SSL_free (ssl);
        if (context != nullptr)
            SSL_CTX_free (context);
    }

    // Sends all that TLS has produced so far, in slices: 40000 pending bytes leave as 16384, 16384
    // and 7232.
    void flushOutgoing()
    {
        uint8_t buffer[16384];
        while (BIO_ctrl_pending (outgoing) > 0)
        {
            const int n = BIO_read (outgoing, buffer, (int) sizeof (buffer));
            if (n <= 0)
                break;
            socket.writeAll (buffer, (std::size_t) n);
        }
    }

    void fillIncoming()
    {
        uint8_t buffer[16384];
        const auto n = socket.readSome (buffer, sizeof (buffer));
        if (n == 0)
        {
            // An empty memory BIO answers "retry" by default, which would leave TLS asking for
            // more input after the peer has gone.
            peerClosed = true;
            BIO_set_mem_eof_return (incoming, 0); // TLS now sees the end of the stream
            return;
        }
        BIO_write (incoming, buffer, (int) n);
    }

    // Runs one TLS operation to completion, moving bytes between the socket and the
    // TLS engine as it asks. Returns the operation's positive result, or 0 when the
    // peer closed the TLS session cleanly.
    template <typename Operation>
    int drive (Operation&& operation, const char* what)
    {
        for (;;)
        {
            // SSL_get_error also looks at this thread's error queue, where an old entry would make
            // a plain want-read look like a failure.
            ERR_clear_error();
            const int rc = operation();
            // Must come before any read: the handshake may be waiting for the answer to a message
            // that still sits in the outgoing BIO.
            flushOutgoing();
            if (rc > 0)
                return rc;

            const int error = SSL_get_error (ssl, rc);
            if (error == SSL_ERROR_WANT_READ && ! peerClosed)
            {
                fillIncoming();
                continue;
            }
            // The outgoing BIO has just been drained, so the operation can simply be repeated.
            if (error == SSL_ERROR_WANT_WRITE)
                continue;
            if (error == SSL_ERROR_ZERO_RETURN)
                return 0;

            // Asked first because it names the cause, such as an expired certificate, where the
            // error queue holds a more general message.
            const long verification = SSL_get_verify_result (ssl);
            if (verification != X509_V_OK)
                throwTlsError (std::string ("TLS ") + what + " failed: " + X509_verify_cert_error_string (verification));
            // An end without the TLS closing message is an error, so that a cut-off answer is not
            // taken for a complete one.
            if (peerClosed)
                throwTlsError (std::string ("TLS ") + what + " failed: connection closed without TLS close");
            throwTlsError (std::string ("TLS ") + what + " failed: " + lastOpenSslError());
        }
    }
};

TlsStream::TlsStream (Socket& socket, const std::string& host, const std::string& extraTrustedCertificatesPem)
    : session (std::make_unique<Session> (socket))
{
    auto& s = *session;
    s.context = SSL_CTX_new (TLS_client_method());
    if (s.context == nullptr)
        throwTlsError ("TLS set-up failed: " + lastOpenSslError());

    SSL_CTX_set_min_proto_version (s.context, TLS1_2_VERSION);
    // A bad chain now ends the handshake; the host check set further down becomes part of the same
    // verification.
    SSL_CTX_set_verify (s.context, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_set_default_verify_paths (s.context) != 1)
        throwTlsError ("TLS set-up failed: no trusted roots");
    trustExtraCertificates (s.context, extraTrustedCertificatesPem);

    s.ssl = SSL_new (s.context);
    s.incoming = BIO_new (BIO_s_mem());
    s.outgoing = BIO_new (BIO_s_mem());
    if (s.ssl == nullptr || s.incoming == nullptr || s.outgoing == nullptr)
    {
        // The BIOs pass to ssl only in SSL_set_bio, so until then they are freed by hand; BIO_free
        // accepts null.
        BIO_free (s.incoming);
        BIO_free (s.outgoing);
        throwTlsError ("TLS set-up failed: " + lastOpenSslError());
    }
    SSL_set_bio (s.ssl, s.incoming, s.outgoing);

    bool namesHost = false;
    // An address is matched against the certificate's IP entries and is not sent to the server,
    // since the server name extension carries only host names.
    if (isAddressLiteral (host))
        namesHost = X509_VERIFY_PARAM_set1_ip_asc (SSL_get0_param (s.ssl), host.c_str()) == 1;
    else
        namesHost = SSL_set_tlsext_host_name (s.ssl, host.c_str()) == 1 && SSL_set1_host (s.ssl, host.c_str()) == 1;
    if (! namesHost)
        throwTlsError ("TLS set-up failed: cannot check the host name " + host);

    SSL_set_connect_state (s.ssl);
    s.drive ([&] { return SSL_do_handshake (s.ssl); }, "handshake");

    // The verification result is also X509_V_OK when no certificate was presented, so its presence
    // is checked too.
    if (SSL_get_verify_result (s.ssl) != X509_V_OK || SSL_get0_peer_certificate (s.ssl) == nullptr)
        throwTlsError ("TLS handshake failed: server not verified");
}

TlsStream::~TlsStream() = default;

void TlsStream::writeAll (const uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        // OpenSSL takes int lengths, so writes are cut at 1 MiB: 2500000 bytes go as 1048576,
        // 1048576 and 402848.
        const int chunk = (int) std::min<std::size_t> (size, 1 << 20);
        // A repeat inside drive() passes the same pointer and length, as OpenSSL requires of a
        // retried write.
        const int written = session->drive ([&] { return SSL_write (session->ssl, data, chunk); }, "write");
        if (written <= 0)
            throw std::system_error (EPIPE, std::system_category(), "Failed to send data");
        data += written;
        size -= (std::size_t) written;
    }
}

std::size_t TlsStream::readSome (uint8_t* data, std::size_t size)
{
    const int chunk = (int) std::min<std::size_t> (size, 1 << 20);
    // A clean TLS close makes drive() return 0, which is also Stream's sign for the end.
    const int n = session->drive ([&] { return SSL_read (session->ssl, data, chunk); }, "read");
    return (std::size_t) std::max (n, 0);
}
} // namespace net
