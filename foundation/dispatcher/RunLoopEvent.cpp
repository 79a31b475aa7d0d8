// Event keys of the run loop's handler registry.
#include "foundation/dispatcher/RunLoopEvent.h"

namespace Morvellan::Dispatcher::Detail {

uint64_t eventKey(int16_t filter, uint64_t ident)
{
    uint8_t bytes[10];
    const auto filterBits = static_cast<uint16_t>(filter);
    bytes[0] = static_cast<uint8_t>(filterBits);
    bytes[1] = static_cast<uint8_t>(filterBits >> 8);
    for (int i = 0; i < 8; ++i)
        bytes[2 + i] = static_cast<uint8_t>(ident >> (8 * i));

    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t byte : bytes)
    {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace Morvellan::Dispatcher::Detail
