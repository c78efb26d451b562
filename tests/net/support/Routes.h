#pragma once

#include "net/support/LoopbackServer.h"

#include <map>
#include <string>

namespace testnet
{
// The request target of a raw request ("/version.php?..." of "GET /version.php?... HTTP/1.1").
std::string targetOf (const std::string& request);

// A plain-text reply with the given status and body, delimited by its length.
std::string textReply (const std::string& body, int status = 200);

// A handler answering by the request's path (query ignored); unknown paths get a 404.
Handler routes (std::map<std::string, std::string> rawRepliesByPath);
} // namespace testnet
