#include "audioengine/core/graph/ABufferPool.h"

#include <cstdint>

namespace Morvellan::AudioEngine {

MORV_DEFINE_CLASS_RECORD(ABufferPool, CmObject, 0)

ABufferPool::ABufferPool(int32_t kind)
    : total(kind == floatKind ? 15 : kind == doubleKind ? 31 : 0)
    , kind(kind)
{
}

ABufferPool::ABufferPool(const ABufferPool& other)
    : CmObject(other)
    , handedOut(other.handedOut)
    , copyIndex(other.copyIndex)
    , itemIndex(other.itemIndex)
    , copyBytes(other.copyBytes)
    , total(other.total)
    , bufferBytes(other.bufferBytes)
    , allocated(other.allocated)
    , kind(other.kind)
{
}

ABufferPool::~ABufferPool()
{
    releaseBuffers();
}

CmObject* ABufferPool::clone() const
{
    return new ABufferPool(*this);
}

int32_t ABufferPool::alignmentMask() const
{
    return kind == floatKind ? 15 : kind == doubleKind ? 31 : 0;
}

void ABufferPool::reset(int32_t frames)
{
    copyIndex = 0;
    itemIndex = 0;
    copyBytes = 0;
    handedOut = 0;
    nextFree = nullptr;
    allocated = false;
    if (kind == floatKind)
    {
        total = 15;
        bufferBytes = (frames * 4 + 15) & ~15;
    }
    else if (kind == doubleKind)
    {
        total = 31;
        bufferBytes = (frames * 8 + 63) & ~63;
    }
}

void* ABufferPool::requestBuffer()
{
    if (!allocated)
    {
        total += bufferBytes;
        ++handedOut;
        ++itemIndex;
        return nullptr;
    }
    if (!block || handedOut >= capacityCount || itemIndex < 0 || itemIndex >= tableSize)
        return nullptr;
    uint8_t* address;
    if (copyIndex == 0)
    {
        address = nextFree;
        nextFree += bufferBytes;
    }
    else
    {
        address = table[itemIndex] + copyBytes;
    }
    table[itemIndex] = address;
    ++itemIndex;
    ++handedOut;
    return address;
}

void ABufferPool::allocate(int32_t copies)
{
    allocated = true;
    releaseBuffers();
    const int32_t counted = itemIndex;
    if (counted > 0 && copies > 0)
    {
        handedOut = capacityCount = copies * counted;
        table = std::make_unique<uint8_t*[]>(static_cast<std::size_t>(counted));
        tableSize = counted;
        const int32_t mask = alignmentMask();
        copyBytes = total - mask;
        block = std::make_unique<uint8_t[]>(static_cast<std::size_t>(copies) * static_cast<std::size_t>(total));
        const auto start = reinterpret_cast<uintptr_t>(block.get());
        nextFree = block.get() + (((start + static_cast<uintptr_t>(mask)) & ~static_cast<uintptr_t>(mask)) - start);
    }
    handedOut = 0;
}

void ABufferPool::releaseBuffers()
{
    block.reset();
    table.reset();
    tableSize = 0;
    nextFree = nullptr;
    capacityCount = 0;
}

} // namespace Morvellan::AudioEngine
