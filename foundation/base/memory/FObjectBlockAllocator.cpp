// Fixed-size object allocator: a block hands out never-used slots in order, then reuses released ones last-in, first-out.
#include "foundation/base/memory/FObjectBlockAllocator.h"

namespace Morvellan {

FObjectBlockAllocator::FObjectBlockAllocator(uint16_t objectSize)
: objectSize(objectSize == 0 ? 1 : objectSize)
{
    blocks.add(newBlock());
}

FObjectBlockAllocator::~FObjectBlockAllocator()
{
    for (int32_t i = 0; i < blocks.total(); ++i)
    {
        FObjectBlock* block = blocks.at(i);
        delete[] block->freeStack;
        delete[] block->memory;
        delete block;
    }
}

FObjectBlock* FObjectBlockAllocator::newBlock()
{
    auto* block = new FObjectBlock;
    block->freeStack = new uint16_t[FObjectBlock::kSlots];
    block->memory = new char[static_cast<size_t>(objectSize) * FObjectBlock::kSlots];
    block->freeCount = 0;
    block->nextUnused = 0;
    block->objectSize = objectSize;
    return block;
}

void* FObjectBlockAllocator::allocate()
{
    Base::Thread::FGuard guard(lock);
    FObjectBlock* block = nullptr;
    for (int32_t i = 0; i < blocks.total(); ++i)
    {
        FObjectBlock* candidate = blocks.at(i);
        if (candidate->freeCount > 0 || candidate->nextUnused < FObjectBlock::kSlots)
        {
            block = candidate;
            break;
        }
    }
    if (!block)
    {
        block = newBlock();
        blocks.add(block);
    }
    uint32_t slot;
    if (block->freeCount > 0)
        slot = block->freeStack[--block->freeCount];
    else
        slot = block->nextUnused++;
    return block->memory + static_cast<size_t>(objectSize) * slot;
}

void FObjectBlockAllocator::release(void* object)
{
    if (!object)
        return;
    Base::Thread::FGuard guard(lock);
    auto* address = static_cast<char*>(object);
    for (int32_t i = 0; i < blocks.total(); ++i)
    {
        FObjectBlock* block = blocks.at(i);
        const size_t span = static_cast<size_t>(objectSize) * FObjectBlock::kSlots;
        // A full stack means the object was released twice; pushing again would overrun it.
        if (address >= block->memory && address < block->memory + span && block->freeCount < FObjectBlock::kSlots)
            block->freeStack[block->freeCount++] = static_cast<uint16_t>((address - block->memory) / objectSize);
    }
}

} // namespace Morvellan
