/*
 * Fetches a URL as text by splitting it into a request, sending it and decoding the body as UTF-8.
 * Failures inside the exchange arrive as exceptions and are turned into a plain false.
 */
#include "net/ReadFromURL.h"

#include <exception>

namespace http
{
Request requestForUrl (const std::string& url)
{
    Request request;
    request.internetProtocol = 0;

    std::string rest = url;
    const auto schemeEnd = url.find ("://");
    if (schemeEnd == std::string::npos)
    {
        request.scheme = "http";
    }
    else
    {
        request.scheme = url.substr (0, schemeEnd);
        rest = url.substr (schemeEnd + 3);
    }

    rest = rest.substr (0, rest.find ('#'));

    const auto pathStart = rest.find ('/');
    const auto authority = rest.substr (0, pathStart);
    request.path = pathStart == std::string::npos ? "/" : rest.substr (pathStart);

    const auto colon = authority.find (':');
    request.host = authority.substr (0, colon);
    if (colon != std::string::npos)
        request.port = authority.substr (colon + 1);
    if (request.port.empty())
        request.port = request.scheme == "https" ? "443" : "80";
    return request;
}
} // namespace http

bool ReadFromURL (const juce::String& url, juce::String& output, const http::Options& options)
{
    try
    {
        auto request = http::requestForUrl (url.toStdString());
        request.options = options;
        const auto reply = request.send ("GET", {}, {});

        // A zero byte ends the text; the terminator also keeps decoding inside the buffer.
        std::string text (reply.body.begin(), reply.body.end());
        output = juce::String (juce::CharPointer_UTF8 (text.c_str()));
        return true;
    }
    catch (const std::exception&)
    {
        // Drops what the caller's string held before, so old text is not mistaken for an answer.
        output.clear();
        return false;
    }
}
