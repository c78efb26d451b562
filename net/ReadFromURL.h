#pragma once

#include "net/HttpClient.h"

#include <juce_core/juce_core.h>

// Fetches the URL with one GET request. True with the reply's body (whatever its status)
// on success; false with an empty output on any failure. Never throws for a failed exchange.
bool ReadFromURL (const juce::String& url, juce::String& output, const http::Options& options = {});

namespace http
{
// Splits a URL into the request that ReadFromURL sends: scheme (http when none is given),
// host, port (the scheme's default when none is given) and path with query, without fragment.
Request requestForUrl (const std::string& url);
} // namespace http
