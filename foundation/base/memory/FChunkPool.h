// Pool of equal-sized elements carved from large chunks; freed elements are reused last-in, first-out.
#pragma once

#include "foundation/base/threads/FLock.h"
#include "foundation/base/containers/TArray.h"

#include <cstdint>

namespace Morvellan {

class FChunkPool
{
public:
    FChunkPool(int32_t elementsPerChunk, int32_t elementSize);
    ~FChunkPool();

    FChunkPool(const FChunkPool&) = delete;
    FChunkPool& operator=(const FChunkPool&) = delete;

    void* allocate();
    void release(void* element);

    int32_t countChunks() const { return chunks.total(); }

private:
    int32_t elementsPerChunk;
    int32_t elementSize; // at least 8: a free element holds the link to the next
    void* freeList = nullptr;
    TArray<void*> chunks;
    Base::Thread::FLock lock{"FLock"};
};

} // namespace Morvellan
