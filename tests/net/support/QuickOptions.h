#pragma once

#include "net/HttpClient.h"

namespace testnet
{
// Time-outs short enough that a loopback exchange gone wrong fails a test quickly.
inline http::Options quickOptions()
{
    using namespace std::chrono_literals;
    http::Options options;
    options.connectTimeout = 1000ms;
    options.ioTimeout = 1000ms;
    options.exchangeTimeout = 3000ms;
    return options;
}
} // namespace testnet
