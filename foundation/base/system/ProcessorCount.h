// Processor counts for sizing worker pools.
#pragma once

#include <cstdint>

namespace Morvellan {

struct ProcessorCount
{
    // Queries both counts; a failed query repeats the previous query's value (0 for the first).
    ProcessorCount();

    // True when index is below availableProcessors.
    bool isValidIndex(int32_t index) const { return index < availableProcessors; }

    int32_t processors = 0;
    int32_t availableProcessors = 0;
};

} // namespace Morvellan
