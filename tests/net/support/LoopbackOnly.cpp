// Keeps every update check of this test binary on the loopback interface: a processor
// built by any test asks a port where nothing listens, unless a test pins its own server.
#include "net/support/ServicePin.h"

namespace
{
const bool pinned = [] {
    TsServerComm::pinAddresses (testnet::nowhere());
    return true;
}();
} // namespace
