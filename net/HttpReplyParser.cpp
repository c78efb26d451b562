/*
 * Turns the bytes of a reply, cut at arbitrary places, into status, headers and body. feed() adds
 * each piece to a buffer and lets process() run a state machine over it; what cannot be used yet
 * stays for the next call. The header lines decide how the body ends: by chunks, by an announced
 * length or by the close, which the caller reports through finishOnClose(). Line, header and body
 * limits are checked along the way, so memory stays bounded whatever the peer sends. An exception
 * ends the parse, and the object should not be fed again.
 */
#include "net/HttpReplyParser.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>
#include <vector>

namespace http
{
namespace
{
constexpr const char* whiteSpace = " \t\r\n\v\f";

std::string trim (const std::string& text)
{
    const auto first = text.find_first_not_of (whiteSpace);
    // Text of nothing but white space has no first character to keep and becomes empty.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of (whiteSpace);
    return text.substr (first, last - first + 1);
}

bool equalsIgnoringCase (const std::string& a, const char* b)
{
    const std::string other (b);
    return a.size() == other.size()
        && std::equal (a.begin(), a.end(), other.begin(), [] (char x, char y) {
               // The casts matter: tolower() is undefined for negative values, which a plain char
               // may hold for bytes above 127.
               return std::tolower ((unsigned char) x) == std::tolower ((unsigned char) y);
           });
}

int digitValue (char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than either base in use, so any other character ends the number. A letter does the
    // same in base 10, since 'a' is 10 and not below the base.
    return 99;
}

// The leading number of the text (white space before it allowed, anything after it
// ignored); throws when there is no digit or the number does not fit.
uint64_t leadingUnsigned (const std::string& text, int base, const char* what)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace ((unsigned char) text[i]))
        ++i;

    uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && digitValue (text[i]) < base; ++i, ++digits)
    {
        const auto d = (uint64_t) digitValue (text[i]);
        // Tests before multiplying, because the product itself could wrap. In base 10,
        // 1844674407370955161 may still take a 5, which gives the largest 64-bit value; a 6 lowers
        // the quotient to 1844674407370955160 and throws.
        if (value > (std::numeric_limits<uint64_t>::max() - d) / (uint64_t) base)
            throw ResponseError (std::string (what) + " out of range");
        value = value * (uint64_t) base + d;
    }

    if (digits == 0)
        throw ResponseError (std::string ("Malformed ") + what);
    return value;
}
} // namespace

ReplyParser::ReplyParser (const Options& l) : limits (l) {}

bool ReplyParser::feed (const uint8_t* data, std::size_t size)
{
    // Bytes that come after the end of the reply are dropped rather than buffered.
    if (state == State::done)
        return true;

    pending.append (reinterpret_cast<const char*> (data), size);
    process();

    // Parsed bytes leave the front of the buffer.
    pending.erase (0, readPosition);
    // The erase moved the first unread byte to the front, so the position must follow it.
    readPosition = 0;
    return state == State::done;
}

void ReplyParser::finishOnClose()
{
    switch (state)
    {
        // A close after the end is normal, so calling this on a finished reply changes nothing.
        case State::done:
            return;
        case State::body:
            if (! hasLength)
            {
                state = State::done; // the close marks the end of the body
                return;
            }
            throw ResponseError ("Connection closed before the end of the reply's body");
        case State::headers:
            throw ResponseError ("Connection closed before the end of the reply's headers");
        case State::chunkSize:
        case State::chunkData:
        case State::chunkEnd:
            throw ResponseError ("Connection closed before the last chunk of the reply");
    }
}

bool ReplyParser::takeLine (std::string& line)
{
    // The search starts at the first unread byte. When no line end is found the position stays
    // put, and the same line is tried again with more data.
    const auto end = pending.find ("\r\n", readPosition);
    if (end == std::string::npos)
    {
        // Allow for a CR that waits for its LF in the next piece.
        if (pending.size() - readPosition > limits.maxLineLength + 1)
            throw ResponseError ("Reply line too long");
        return false;
    }

    // A line that arrives whole skips the check above, so its length is tested here too.
    if (end - readPosition > limits.maxLineLength)
        throw ResponseError ("Reply line too long");

    line.assign (pending, readPosition, end - readPosition);
    readPosition = end + 2;
    return true;
}

void ReplyParser::parseHeaderLine (const std::string& line)
{
    if (! sawStatusLine)
    {
        sawStatusLine = true;
        std::vector<std::string> pieces;
        std::istringstream words (line);
        // Empty pieces are skipped, so repeated spaces do no harm: "HTTP/1.1  200 OK" still has
        // 200 as its second piece. With fewer than two pieces the status stays 0.
        for (std::string piece; std::getline (words, piece, ' ');)
            if (! piece.empty())
                pieces.push_back (piece);
        if (pieces.size() >= 2)
            result.status = std::stoi (pieces[1]); // throws for a status that is no number
        return;
    }

    result.headers.push_back (line);

    // A line without a colon is kept in the reply's headers but has no influence on the framing.
    const auto colon = line.find (':');
    if (colon == std::string::npos)
        return;

    const auto name = line.substr (0, colon);
    const auto value = trim (line.substr (colon + 1));

    if (equalsIgnoringCase (name, "Content-Length"))
    {
        announcedLength = leadingUnsigned (value, 10, "content length");
        hasLength = true;
        // Refuses an oversized reply from its announcement, before its body is read.
        if (announcedLength > limits.maxBodyBytes)
            throw ResponseError ("Reply body too large");
    }
    else if (equalsIgnoringCase (name, "Transfer-Encoding"))
    {
        if (! equalsIgnoringCase (value, "chunked"))
            throw ResponseError ("Unsupported transfer encoding: " + value);
        chunked = true;
    }
}

// Called at the empty line, when the framing headers are known. Chunks take precedence over a
// length, and with neither the body lasts until the close.
void ReplyParser::endOfHeaders()
{
    if (chunked)
    {
        hasLength = false; // chunks mark the end; an announced length is ignored
        state = State::chunkSize;
    }
    else if (hasLength && announcedLength == 0)
    {
        // Nothing follows a zero length, and the body state would wait for a byte or a close that
        // may not come.
        state = State::done;
    }
    else
    {
        state = State::body;
    }
}

void ReplyParser::appendBody (const char* data, std::size_t size)
{
    // Subtracting from the limit cannot wrap, since the body grows only through this check; adding
    // the two sizes could.
    if (size > limits.maxBodyBytes - result.body.size())
        throw ResponseError ("Reply body too large");
    result.body.insert (result.body.end(), data, data + size);
}

// Runs through as many states as the buffered bytes allow, so one piece may hold headers and
// several chunks. Returning means more input is needed; break goes round again in the new state.
void ReplyParser::process()
{
    std::string line;
    while (state != State::done)
    {
        const auto available = pending.size() - readPosition;

        switch (state)
        {
            case State::headers:
                if (! takeLine (line))
                    return;
                // The 2 is the line end that takeLine() removed. The status line and the closing
                // empty line count towards the limit as well.
                headerBytes += line.size() + 2;
                if (headerBytes > limits.maxHeaderBytes)
                    throw ResponseError ("Reply headers too large");
                if (line.empty())
                    endOfHeaders();
                else
                    parseHeaderLine (line);
                break;

            case State::body:
                if (available == 0)
                    return;
                appendBody (pending.data() + readPosition, available);
                readPosition += available;
                // Without a length this is never true, and only finishOnClose() can end the body.
                if (hasLength && result.body.size() >= announcedLength)
                    state = State::done;
                else
                    return;
                break;

            case State::chunkSize:
                if (! takeLine (line))
                    return;
                // The size is hexadecimal and anything behind it is ignored: "1a;x=y" means 26
                // bytes.
                chunkRemaining = leadingUnsigned (line, 16, "chunk size");
                if (chunkRemaining == 0)
                {
                    state = State::done; // trailers are not read
                }
                else
                {
                    if (chunkRemaining > limits.maxBodyBytes - result.body.size())
                        throw ResponseError ("Reply body too large");
                    state = State::chunkData;
                }
                break;

            case State::chunkData:
            {
                if (available == 0)
                    return;
                // A chunk may span several pieces: with 26 bytes due and 10 available, 10 are
                // taken and 16 remain for the next feed().
                const auto take = (std::size_t) std::min<uint64_t> (available, chunkRemaining);
                appendBody (pending.data() + readPosition, take);
                readPosition += take;
                chunkRemaining -= take;
                if (chunkRemaining == 0)
                    state = State::chunkEnd;
                break;
            }

            case State::chunkEnd:
                // The CR and LF may arrive in different pieces, so nothing is skipped until both
                // are here.
                if (available < 2)
                    return;
                readPosition += 2; // the line end after the chunk's data
                state = State::chunkSize;
                break;

            case State::done:
                return;
        }
    }
}
} // namespace http
