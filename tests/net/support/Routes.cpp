/*
 * Parses the request line and builds raw HTTP replies for a loopback server, looking each reply up
 * by path.
 */
#include "net/support/Routes.h"

namespace testnet
{
std::string targetOf (const std::string& request)
{
    // With no space at all, start + 1 wraps to 0, so the second find is still defined and the
    // check below yields an empty target.
    const auto start = request.find (' ');
    const auto end = request.find (' ', start + 1);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    return request.substr (start + 1, end - start - 1);
}

std::string textReply (const std::string& body, int status)
{
    return "HTTP/1.1 " + std::to_string (status) + " X\r\nContent-Type: text/plain\r\nContent-Length: "
         + std::to_string (body.size()) + "\r\n\r\n" + body;
}

Handler routes (std::map<std::string, std::string> replies)
{
    return [replies] (const std::string& request) {
        const auto target = targetOf (request);
        // For "/version.php?v=1" the '?' is at 12, so the key is "/version.php"; without one, npos
        // keeps the whole target.
        const auto it = replies.find (target.substr (0, target.find ('?')));
        return answerWith (it != replies.end() ? it->second : textReply ("no such page", 404));
    };
}
} // namespace testnet
