#pragma once

#include "net/HttpClient.h"

#include <juce_core/juce_core.h>

#include <optional>

// Client of the makers' update service: plain-text scripts under one base address.
// Every request first pings the service; when that fails, a public page tells a missing
// Internet connection from an unreachable service. Calls block and never throw for a
// failure of the network.
class TsServerComm
{
public:
    static constexpr const char* productVersion = "1.0.4";

    struct Addresses
    {
        juce::String serviceBaseUrl;   // ends in "/"
        juce::String internetProbeUrl; // a well-known public page
    };

    struct Result
    {
        int code = 1;         // 1 success; -1 no Internet, -2 service unreachable, -3 empty answer, -4 invalid answer
        juce::String message; // empty on success, else the translated reason
    };

    struct Request
    {
        juce::String url;            // script and query
        juce::String expectedAnswer; // empty: any non-empty answer
        juce::String answer;         // the service's answer once make() succeeds

        Addresses addresses;
        http::Options options;

        Result make();
    };

    // The configured addresses (see configuredAddresses).
    TsServerComm();
    explicit TsServerComm (Addresses addresses, http::Options options = {});

    // On success latestVersion receives the service's whole answer; on failure it is untouched.
    Result getVersion (juce::String& latestVersion) const;

    // The built-in addresses of the settings.
    static Addresses defaultAddresses();

    // The addresses in the user's settings, unless pinned. Reads the settings file.
    static Addresses configuredAddresses();

    // Pins the addresses for the whole process (tests keep every exchange on the loopback
    // interface); nullopt returns to the settings.
    static void pinAddresses (std::optional<Addresses> addresses);

    juce::String versionUrl;
    juce::String downloadUrl;

private:
    Addresses addresses;
    http::Options options;
};
