/*
 * Drives http::ReplyParser directly, without a connection, to show that its result doesn't depend
 * on how the bytes are split and that damaged input ends in a defined state. Both tests push a
 * reply through feedInPieces, which stops once the parser reports completion. A reply still
 * unfinished after its last piece is complete only if finishOnClose accepts the end of the
 * connection as its end.
 */
#include "net/HttpReplyParser.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Feeds the reply split at the given points; returns whether it completed.
bool feedInPieces (http::ReplyParser& parser, const std::string& reply, const std::vector<std::size_t>& cuts)
{
    std::size_t start = 0;
    // One piece more than there are cuts, the last running to the end of the reply. The cuts must
    // ascend and stay within the reply, or the unsigned end - start would wrap; equal cuts give an
    // empty piece.
    for (std::size_t i = 0; i <= cuts.size(); ++i)
    {
        const auto end = i < cuts.size() ? cuts[i] : reply.size();
        if (parser.feed (reinterpret_cast<const uint8_t*> (reply.data()) + start, end - start))
            return true;
        start = end;
    }
    return false;
}
} // namespace

TEST (HttpReplyParser, DecodesTheSameWhereverTheReplyIsSplit)
{
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "3;ext=1\r\nabc\r\n10\r\n0123456789abcdef\r\n0\r\nTrailer: x\r\n\r\n";
    // The first cut visits every position and the second moves on from it in steps of 7, starting
    // with both at the same place.
    for (std::size_t a = 0; a <= chunked.size(); ++a)
        for (std::size_t b = a; b <= chunked.size(); b += 7)
        {
            http::ReplyParser parser ({});
            ASSERT_TRUE (feedInPieces (parser, chunked, { a, b })) << a << "," << b;
            // Chunk size 10 is hexadecimal, so 3 + 16 bytes make 19.
            EXPECT_EQ (std::string (parser.reply().body.begin(), parser.reply().body.end()), "abc0123456789abcdef");
            EXPECT_EQ (parser.reply().status, 200);
        }
}

// Damaged replies in random pieces: each either completes within the limits, waits for
// more, or fails with an exception, and a close never turns an unfinished one into success.
TEST (HttpReplyParser, SurvivesDamagedReplies)
{
    const std::vector<std::string> seeds = {
        "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nhello world!",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
        "HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\nmissing page",
    };
    const std::string alphabet = "\r\n:0123456789abcdefABCDEF ;-\t\x00\xff";

    // The fixed seed repeats the same rounds on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random (12345);
    http::Options limits;
    limits.maxLineLength = 64;
    limits.maxHeaderBytes = 256;
    limits.maxBodyBytes = 512;

    for (int round = 0; round < 20000; ++round)
    {
        std::string reply = seeds[random() % seeds.size()];
        const int edits = 1 + (int) (random() % 6);
        // An erase or a cut at 0 can empty the reply, and the remainder by its size below would
        // then divide by zero.
        for (int e = 0; e < edits && ! reply.empty(); ++e)
        {
            const auto at = random() % reply.size();
            switch (random() % 4)
            {
                case 0: reply[at] = alphabet[random() % alphabet.size()]; break;
                case 1: reply.erase (at, 1 + random() % 8); break;
                case 2: reply.insert (at, std::string (1 + random() % 40, alphabet[random() % alphabet.size()])); break;
                default: reply.resize (at); break;
            }
        }

        std::vector<std::size_t> cuts;
        // The cuts ascend in steps of 1 to 16 from 0, as feedInPieces requires, so the first piece
        // is empty.
        for (std::size_t pos = 0; pos < reply.size(); pos += 1 + random() % 16)
            cuts.push_back (pos);

        http::ReplyParser parser (limits);
        try
        {
            // The third seed has no length, so even undamaged it needs the close to complete.
            if (! feedInPieces (parser, reply, cuts))
                parser.finishOnClose();
            ASSERT_TRUE (parser.isComplete());
            EXPECT_LE (parser.reply().body.size(), limits.maxBodyBytes);
        }
        catch (const std::exception&)
        {
            EXPECT_FALSE (parser.isComplete());
        }
    }
}
