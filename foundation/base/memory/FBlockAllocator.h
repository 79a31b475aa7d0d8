// Variable-size block allocator working inside large zero-filled chunks; free neighbours merge on later allocations.
#pragma once

#include "foundation/base/threads/FLock.h"
#include "foundation/base/containers/TArray.h"

#include <cstdint>

namespace Morvellan {

class FBlockAllocator
{
public:
    struct Block
    {
        int32_t size = 0;
        void* memory = nullptr;
        bool operator==(const Block& other) const { return size == other.size && memory == other.memory; }
    };

    explicit FBlockAllocator(int32_t chunkSize);
    ~FBlockAllocator();

    FBlockAllocator(const FBlockAllocator&) = delete;
    FBlockAllocator& operator=(const FBlockAllocator&) = delete;

    // Null for n = 0.
    void* allocate(int32_t n);
    void release(void* pointer);

    int32_t getChunkSize() const { return chunkSize; }
    int32_t countChunks() const { return chunks.total(); }
    Block getChunk(int32_t index) const { return chunks.at(index); }

private:
    TArray<Block> chunks;
    int32_t chunkSize;
    Base::Thread::FLock lock{"FLock"};
};

} // namespace Morvellan
