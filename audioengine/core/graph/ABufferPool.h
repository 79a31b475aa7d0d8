// The audio buffers of a process unit from one allocation. A counting pass of requests sizes the pool, allocate makes
// one block for one or more copies of the layout, and a layout pass of the same requests in the same order hands out
// aligned addresses.
#pragma once

#include "foundation/base/objects/CmObject.h"

#include <cstdint>
#include <memory>

namespace Morvellan::AudioEngine {

class ABufferPool : public CmObject
{
public:
    static constexpr int32_t floatKind = 1;  // 32-bit float buffers, 16-byte aligned, multiples of 16 bytes
    static constexpr int32_t doubleKind = 2; // 64-bit float buffers, 32-byte aligned, multiples of 64 bytes

    // Kind 0 is what the class registry makes.
    explicit ABufferPool(int32_t kind = 0);
    ~ABufferPool() override;
    ABufferPool& operator=(const ABufferPool&) = delete;

    MORV_TYPE_TEST(ABufferPool, CmObject)
    MORV_DECLARE_CLASS_RECORD

    // Starts a counting pass for buffers of the given frame count.
    void reset(int32_t frames);
    // Counting: null, and the pool grows by one buffer. Layout: the next buffer, or null past the counted number.
    void* requestBuffer();
    // One block for `copies` copies of the counted layout; nothing is allocated when nothing was counted.
    void allocate(int32_t copies);
    // Frees the block and the table (the reference-counting release keeps its name).
    void releaseBuffers();

    // Before laying out copy c the unit selects it and starts again at the first buffer.
    void setCopyIndex(int32_t copy) { copyIndex = copy; }
    void setItemIndex(int32_t item) { itemIndex = item; }

    bool isFloatPool() const { return kind == floatKind; }
    bool isDoublePool() const { return kind == doubleKind; }
    int32_t bufferSize() const { return bufferBytes; }
    int32_t capacity() const { return capacityCount; }
    int32_t copySize() const { return copyBytes; }
    bool isAllocated() const { return allocated; }

    // The copy plans afresh: it takes the sizes and counts but owns no block until it is reset and allocated.
    CmObject* clone() const override;

private:
    ABufferPool(const ABufferPool& other);

    int32_t alignmentMask() const;

    int32_t handedOut = 0;
    int32_t capacityCount = 0;
    int32_t copyIndex = 0;
    int32_t itemIndex = 0;
    int32_t copyBytes = 0;
    int32_t total = 0;
    int32_t bufferBytes = 0;
    std::unique_ptr<uint8_t[]> block;
    uint8_t* nextFree = nullptr;
    std::unique_ptr<uint8_t*[]> table;
    int32_t tableSize = 0;
    bool allocated = false;
    int32_t kind;
};

} // namespace Morvellan::AudioEngine
