// Bounded cache of equal-sized heap blocks, so that hot paths reuse blocks instead of allocating.
#pragma once

#include "foundation/base/threads/FLock.h"

#include <atomic>
#include <cstdint>

namespace Morvellan {

class FBlockCache
{
public:
    FBlockCache(int32_t maxCached, int32_t blockSize);
    ~FBlockCache();

    FBlockCache(const FBlockCache&) = delete;
    FBlockCache& operator=(const FBlockCache&) = delete;

    // The most recently released block when one is cached, else a new block.
    void* allocate();
    // Keeps the block while fewer than maxCached are cached, else deletes it.
    void release(void* block);

    int32_t getCachedCount() const { return cachedCount.load(); }

private:
    int32_t maxCached;
    int32_t blockSize;
    std::atomic<int32_t> cachedCount{0};
    std::atomic<void*> freeList{nullptr}; // the first bytes of each cached block point to the next
    Base::Thread::FLock lock{"FLock"};
};

} // namespace Morvellan
