// The units one processor runs in one stage. The owner takes from the front, thieves pop from the back; both under
// the owner's spin lock. The count is mirrored atomically so that thieves can look without the lock.
#pragma once

#include "audioengine/core/scheduling/IMpProcessUnit.h"
#include "audioengine/realtime/VstArrayListSimple.h"

#include <atomic>
#include <cstdint>

namespace Morvellan::AudioEngine {

class ProcessingBlock
{
public:
    explicit ProcessingBlock(uint64_t capacity)
        : units(capacity == 0 ? 1 : capacity)
    {
    }

    bool add(IMpProcessUnit* unit)
    {
        const bool added = units.add(unit);
        published.store(units.size(), std::memory_order_release);
        return added;
    }

    // The caller makes sure the block is not empty.
    IMpProcessUnit* pop()
    {
        IMpProcessUnit* last = units.pop();
        published.store(units.size(), std::memory_order_release);
        return last;
    }

    void clear()
    {
        units.clear();
        published.store(0, std::memory_order_release);
    }

    bool reserve(uint64_t wanted) { return units.reserve(wanted); }
    uint64_t capacity() const { return units.capacity(); }

    IMpProcessUnit* at(int32_t index) const { return units.get(index); }
    int32_t count() const { return units.size(); }
    // Readable without the owner's lock.
    int32_t publishedCount() const { return published.load(std::memory_order_acquire); }

private:
    Structures::Realtime::VstArrayListSimple<IMpProcessUnit*> units;
    std::atomic<int32_t> published{0};
};

} // namespace Morvellan::AudioEngine
