#pragma once

#include "net/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace http
{
// Reads an HTTP/1.1 reply fed in pieces as they arrive. Throws ResponseError (or
// std::out_of_range / std::invalid_argument for a malformed number) when the reply
// breaks a limit or cannot be parsed.
class ReplyParser
{
public:
    explicit ReplyParser (const Options& limits);

    // Appends received bytes; true once the reply is complete (later bytes are not wanted).
    bool feed (const uint8_t* data, std::size_t size);

    // The peer closed the connection. A reply whose end is marked by length or chunks
    // and is not yet complete fails; a body delimited by the close ends here.
    void finishOnClose();

    bool isComplete() const { return state == State::done; }
    Reply& reply() { return result; }

private:
    enum class State { headers, body, chunkSize, chunkData, chunkEnd, done };

    bool takeLine (std::string& line);
    void parseHeaderLine (const std::string& line);
    void endOfHeaders();
    void appendBody (const char* data, std::size_t size);
    void process();

    Options limits;
    State state = State::headers;
    std::string pending; // received bytes not yet parsed, from readPosition on
    std::size_t readPosition = 0;
    std::size_t headerBytes = 0;
    bool sawStatusLine = false;
    bool chunked = false;
    bool hasLength = false;
    uint64_t announcedLength = 0;
    uint64_t chunkRemaining = 0;
    Reply result;
};
} // namespace http
