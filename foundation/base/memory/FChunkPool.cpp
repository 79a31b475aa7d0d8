// Chunk pool: new chunks are linked into the free list in address order.
#include "foundation/base/memory/FChunkPool.h"

#include <cstring>

namespace Morvellan {

namespace {

void* nextOf(void* element)
{
    void* next;
    std::memcpy(&next, element, sizeof next);
    return next;
}

void setNext(void* element, void* next)
{
    std::memcpy(element, &next, sizeof next);
}

} // namespace

FChunkPool::FChunkPool(int32_t elementsPerChunk, int32_t elementSize)
: elementsPerChunk(elementsPerChunk < 1 ? 1 : elementsPerChunk)
, elementSize(elementSize < 8 ? 8 : elementSize)
{
}

FChunkPool::~FChunkPool()
{
    for (int32_t i = 0; i < chunks.total(); ++i)
        delete[] static_cast<char*>(chunks.at(i));
}

void* FChunkPool::allocate()
{
    Base::Thread::FGuard guard(lock);
    if (!freeList)
    {
        char* chunk = new char[static_cast<size_t>(elementsPerChunk) * static_cast<size_t>(elementSize)];
        chunks.add(chunk);
        for (int32_t i = 0; i < elementsPerChunk; ++i)
        {
            char* element = chunk + static_cast<size_t>(i) * static_cast<size_t>(elementSize);
            setNext(element, i + 1 < elementsPerChunk ? element + elementSize : nullptr);
        }
        freeList = chunk;
    }
    void* element = freeList;
    freeList = nextOf(element);
    return element;
}

void FChunkPool::release(void* element)
{
    if (!element)
        return;
    Base::Thread::FGuard guard(lock);
    setNext(element, freeList);
    freeList = element;
}

} // namespace Morvellan
