// Bounded block cache: a last-in, first-out free list guarded by one lock.
#include "foundation/base/memory/FBlockCache.h"

#include <cstring>

namespace Morvellan {

namespace {

void* nextOf(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void setNext(void* block, void* next)
{
    std::memcpy(block, &next, sizeof next);
}

} // namespace

FBlockCache::FBlockCache(int32_t maxCached, int32_t blockSize)
: maxCached(maxCached)
// A cached block carries the free-list link in its first bytes.
, blockSize(blockSize < static_cast<int32_t>(sizeof(void*)) ? static_cast<int32_t>(sizeof(void*)) : blockSize)
{
}

FBlockCache::~FBlockCache()
{
    while (cachedCount.load() > 0)
    {
        void* block = freeList.load();
        freeList.store(nextOf(block));
        cachedCount.fetch_sub(1);
        delete[] static_cast<char*>(block);
    }
}

void* FBlockCache::allocate()
{
    if (freeList.load() != nullptr)
    {
        Base::Thread::FGuard guard(lock);
        if (void* block = freeList.load())
        {
            freeList.store(nextOf(block));
            cachedCount.fetch_sub(1);
            return block;
        }
    }
    return new char[static_cast<size_t>(blockSize)];
}

void FBlockCache::release(void* block)
{
    if (!block)
        return;
    {
        Base::Thread::FGuard guard(lock);
        if (cachedCount.load() < maxCached)
        {
            setNext(block, freeList.load());
            freeList.store(block);
            cachedCount.fetch_add(1);
            return;
        }
    }
    delete[] static_cast<char*>(block);
}

} // namespace Morvellan
