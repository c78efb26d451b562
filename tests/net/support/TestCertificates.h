#pragma once

#include <string>
#include <vector>

namespace testnet
{
// A certificate and its private key, both PEM.
struct Identity
{
    std::string certificatePem;
    std::string keyPem;
};

// A self-signed certificate authority, made fresh for each test run.
Identity makeAuthority (const std::string& commonName);

// A server certificate signed by the authority, valid for the given subject alternative
// names (for example "IP:127.0.0.1" or "DNS:localhost").
Identity makeServerIdentity (const Identity& authority, const std::string& subjectAltNames);
} // namespace testnet
