// The process-wide pool of 128-byte task blocks on lock-free lists, so that pushing work allocates nothing once warm.
#pragma once

#include "foundation/dispatcher/LockFreeList.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Morvellan::Dispatcher::Detail {

class IObjectPool
{
public:
    virtual ~IObjectPool() = default;
    virtual void* allocate(size_t size) = 0;
    virtual void release(void* block) = 0;
};

class ObjectPool final : public IObjectPool
{
public:
    static constexpr size_t kBlockSize = 128;
    static constexpr int32_t kStock = 500;

    // Throws "Not enough memory!" when the stock cannot be made.
    ObjectPool();
    ~ObjectPool() override;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Ignores the size: always a 128-byte block aligned to 16 bytes. Throws "Not enough memory!".
    void* allocate(size_t size) override;
    void release(void* block) override;
    // Main thread only: gives the blocks made beyond the stock back to the system.
    void trim();

    int32_t freeCount() const { return freeBlocks.load(); }
    int32_t extraNodeCount() const { return extraNodes.load(); }
    int32_t surplusCount() const { return surplus.load(); }

    // The pool built at load time.
    static ObjectPool& processPool();

private:
    LockFreeNode* takeNode();
    void recycleNode(LockFreeNode* node);

    LockFreeFifo freeList;
    LockFreeLifo spareNodes;
    std::atomic<int32_t> freeBlocks{0};
    std::atomic<int32_t> extraNodes{0};
    std::atomic<int32_t> surplus{0};
};

// The pool tasks come from; null until the first dispatcher is built.
ObjectPool* currentTaskPool();
void setCurrentTaskPool(ObjectPool* pool);

} // namespace Morvellan::Dispatcher::Detail
