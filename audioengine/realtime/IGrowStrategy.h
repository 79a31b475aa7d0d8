// Decides a value list's next capacity.
#pragma once

#include <cstdint>

namespace Morvellan::Structures::Realtime {

class IGrowStrategy
{
public:
    virtual ~IGrowStrategy() = default;
    virtual uint64_t grow(uint64_t capacity) = 0;
    // A new strategy of the same kind, or null when the strategy is not copied along with its list.
    virtual IGrowStrategy* clone() = 0;
};

} // namespace Morvellan::Structures::Realtime
