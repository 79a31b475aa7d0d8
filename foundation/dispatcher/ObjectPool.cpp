// Task blocks: a stock of 500 made at load time, blocks made in bursts kept until the main thread trims them.
#include "foundation/dispatcher/ObjectPool.h"

#include <cstdlib>

namespace Morvellan::Dispatcher::Detail {
namespace {

void* newBlock()
{
    return std::aligned_alloc(16, ObjectPool::kBlockSize);
}

std::atomic<ObjectPool*> current{nullptr};

} // namespace

ObjectPool::ObjectPool()
{
    for (int32_t i = 0; i < kStock; ++i)
        spareNodes.push(makeNode());
    for (int32_t i = 0; i < kStock; ++i)
    {
        void* block = newBlock();
        if (!block)
        {
            void* made;
            while (LockFreeNode* node = freeList.dequeue(made))
            {
                std::free(made);
                deleteNode(node);
            }
            while (LockFreeNode* node = spareNodes.pop())
                deleteNode(node);
            throw "Not enough memory!";
        }
        release(block);
    }
}

ObjectPool::~ObjectPool()
{
    void* block;
    while (LockFreeNode* node = freeList.dequeue(block))
    {
        std::free(block);
        deleteNode(node);
    }
    while (LockFreeNode* node = spareNodes.pop())
        deleteNode(node);
}

LockFreeNode* ObjectPool::takeNode()
{
    if (LockFreeNode* node = spareNodes.pop())
        return node;
    extraNodes.fetch_add(1);
    return makeNode();
}

void ObjectPool::recycleNode(LockFreeNode* node)
{
    if (extraNodes.load() <= kStock)
    {
        spareNodes.push(node);
        return;
    }
    extraNodes.fetch_sub(1);
    deleteNode(node);
}

void* ObjectPool::allocate(size_t)
{
    void* block = nullptr;
    if (LockFreeNode* node = freeList.dequeue(block))
    {
        freeBlocks.fetch_sub(1);
        recycleNode(node);
        return block;
    }
    block = newBlock();
    if (!block)
        throw "Not enough memory!";
    surplus.fetch_add(1);
    return block;
}

void ObjectPool::release(void* block)
{
    if (!block)
        return;
    freeList.enqueue(takeNode(), block);
    freeBlocks.fetch_add(1);
}

void ObjectPool::trim()
{
    while (surplus.load() > 0)
    {
        void* block = nullptr;
        LockFreeNode* node = freeList.dequeue(block);
        if (!node)
            return;
        freeBlocks.fetch_sub(1);
        recycleNode(node);
        std::free(block);
        surplus.fetch_sub(1);
    }
}

ObjectPool& ObjectPool::processPool()
{
    // Built at load time (below) and kept until the end of the process: tasks may still be released while
    // static objects are destroyed.
    static ObjectPool* const pool = new ObjectPool;
    return *pool;
}

namespace {
[[maybe_unused]] ObjectPool& builtAtLoadTime = ObjectPool::processPool();
} // namespace

ObjectPool* currentTaskPool()
{
    return current.load(std::memory_order_acquire);
}

void setCurrentTaskPool(ObjectPool* pool)
{
    current.store(pool, std::memory_order_release);
}

} // namespace Morvellan::Dispatcher::Detail
