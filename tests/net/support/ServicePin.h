#pragma once

#include "net/Kv_TavikServerComm.h"

namespace testnet
{
// Addresses where nothing listens: every test's update checks use them unless pinned otherwise.
inline TsServerComm::Addresses nowhere()
{
    return { "http://127.0.0.1:1/", "http://127.0.0.1:1/" };
}

// Points the update service at other addresses for one scope.
struct ServicePin
{
    explicit ServicePin (TsServerComm::Addresses addresses) { TsServerComm::pinAddresses (std::move (addresses)); }
    ~ServicePin() { TsServerComm::pinAddresses (nowhere()); }
};
} // namespace testnet
