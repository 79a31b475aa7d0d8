// Allocator of fixed-size objects in blocks of 65535 slots, for code that makes and frees many small objects.
#pragma once

#include "foundation/base/threads/FLock.h"
#include "foundation/base/containers/TArray.h"

#include <cstdint>

namespace Morvellan {

struct FObjectBlock
{
    static constexpr uint32_t kSlots = 65535;

    uint16_t* freeStack;  // released slot numbers, the last released on top
    char* memory;         // objectSize x kSlots bytes
    uint16_t freeCount;
    uint16_t nextUnused;
    uint16_t objectSize;
};

class FObjectBlockAllocator
{
public:
    explicit FObjectBlockAllocator(uint16_t objectSize);
    ~FObjectBlockAllocator();

    FObjectBlockAllocator(const FObjectBlockAllocator&) = delete;
    FObjectBlockAllocator& operator=(const FObjectBlockAllocator&) = delete;

    void* allocate();
    void release(void* object);

    int32_t countBlocks() const { return blocks.total(); }

private:
    FObjectBlock* newBlock();

    Base::Thread::FLock lock{"FLock"};
    uint16_t objectSize;
    TArray<FObjectBlock*> blocks;
};

} // namespace Morvellan
