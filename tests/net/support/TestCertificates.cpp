/*
 * Builds throwaway X.509 identities with OpenSSL so that tests can run TLS against a local server.
 * An authority signs itself, and a server certificate is signed with the authority's key. Between
 * calls an identity travels as PEM text, so signing a server certificate starts by parsing the
 * authority back into OpenSSL objects. Smart pointers free those objects, and the steps checked
 * through the require helper throw on failure.
 */
#include "net/support/TestCertificates.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testnet
{
namespace
{
using Key = std::unique_ptr<EVP_PKEY, decltype (&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype (&X509_free)>;

// Turns a failed OpenSSL step into an exception, so a test stops at the cause instead of at a
// later handshake error.
void require (bool ok, const char* what)
{
    if (! ok)
        throw std::runtime_error (std::string ("test certificate: ") + what);
}

Key newKey()
{
    Key key (EVP_EC_gen ("P-256"), &EVP_PKEY_free);
    require (key != nullptr, "key");
    return key;
}

std::string toPem (X509* certificate)
{
    std::unique_ptr<BIO, decltype (&BIO_free)> out (BIO_new (BIO_s_mem()), &BIO_free);
    require (PEM_write_bio_X509 (out.get(), certificate) == 1, "write certificate");
    char* data = nullptr;
    // The data pointer refers to memory owned by the BIO, so the bytes are copied into the string
    // before the BIO is freed on return.
    const auto size = BIO_get_mem_data (out.get(), &data);
    return std::string (data, (std::size_t) size);
}

std::string toPem (EVP_PKEY* key)
{
    std::unique_ptr<BIO, decltype (&BIO_free)> out (BIO_new (BIO_s_mem()), &BIO_free);
    require (PEM_write_bio_PrivateKey (out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
    char* data = nullptr;
    const auto size = BIO_get_mem_data (out.get(), &data);
    return std::string (data, (std::size_t) size);
}

Key keyFromPem (const std::string& pem)
{
    // This BIO reads the string's memory in place without copying it, so pem must stay alive and
    // unchanged until parsing is done.
    std::unique_ptr<BIO, decltype (&BIO_free)> in (BIO_new_mem_buf (pem.data(), (int) pem.size()), &BIO_free);
    Key key (PEM_read_bio_PrivateKey (in.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    require (key != nullptr, "read key");
    return key;
}

Certificate certificateFromPem (const std::string& pem)
{
    std::unique_ptr<BIO, decltype (&BIO_free)> in (BIO_new_mem_buf (pem.data(), (int) pem.size()), &BIO_free);
    Certificate certificate (PEM_read_bio_X509 (in.get(), nullptr, nullptr, nullptr), &X509_free);
    require (certificate != nullptr, "read certificate");
    return certificate;
}

void addExtension (X509* certificate, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb (&context);
    // The context tells OpenSSL which certificates the value refers to. The value "hash", for
    // example, is computed from the subject's public key, so the key must be set before extensions
    // are added.
    X509V3_set_ctx (&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid (nullptr, &context, nid, value.c_str());
    require (extension != nullptr, "extension");
    // Position -1 appends. The certificate receives its own copy, which is why the extension is
    // freed right after.
    X509_add_ext (certificate, extension, -1);
    X509_EXTENSION_free (extension);
}

Certificate newCertificate (EVP_PKEY* key, const std::string& commonName, long serial)
{
    Certificate certificate (X509_new(), &X509_free);
    // X.509 versions are encoded from zero, so 2 means version 3, the version that allows
    // extensions.
    X509_set_version (certificate.get(), 2);
    ASN1_INTEGER_set (X509_get_serialNumber (certificate.get()), serial);
    // Validity starts an hour in the past, so a small clock difference doesn't make the
    // certificate "not yet valid". It ends 24 hours from now.
    X509_gmtime_adj (X509_getm_notBefore (certificate.get()), -3600);
    X509_gmtime_adj (X509_getm_notAfter (certificate.get()), 24 * 3600);
    X509_set_pubkey (certificate.get(), key);
    auto* name = X509_get_subject_name (certificate.get());
    X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC,
                                reinterpret_cast<const unsigned char*> (commonName.c_str()), -1, -1, 0);
    return certificate;
}
} // namespace

Identity makeAuthority (const std::string& commonName)
{
    auto key = newKey();
    auto certificate = newCertificate (key.get(), commonName, 1);
    // Issuer and subject are the same name, which together with signing by its own key makes this
    // a self-signed root.
    X509_set_issuer_name (certificate.get(), X509_get_subject_name (certificate.get()));
    addExtension (certificate.get(), certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension (certificate.get(), certificate.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension (certificate.get(), certificate.get(), NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers the names, validity, key and extensions; a
    // later change would invalidate it. X509_sign returns the signature size, or 0 on failure.
    require (X509_sign (certificate.get(), key.get(), EVP_sha256()) > 0, "sign authority");
    return { toPem (certificate.get()), toPem (key.get()) };
}

Identity makeServerIdentity (const Identity& authority, const std::string& subjectAltNames)
{
    auto issuerKey = keyFromPem (authority.keyPem);
    auto issuer = certificateFromPem (authority.certificatePem);

    auto key = newKey();
    auto certificate = newCertificate (key.get(), "loopback test server", 2);
    // The issuer name must equal the authority's subject, or a client can't build the chain from
    // this certificate to the root.
    X509_set_issuer_name (certificate.get(), X509_get_subject_name (issuer.get()));
    addExtension (certificate.get(), issuer.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension (certificate.get(), issuer.get(), NID_ext_key_usage, "serverAuth");
    addExtension (certificate.get(), issuer.get(), NID_subject_alt_name, subjectAltNames);
    // The signature is made with the authority's key, while the identity returned carries the
    // server's own new key.
    require (X509_sign (certificate.get(), issuerKey.get(), EVP_sha256()) > 0, "sign server");
    return { toPem (certificate.get()), toPem (key.get()) };
}
} // namespace testnet
