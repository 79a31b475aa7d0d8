// Lock-free first-in first-out and last-in first-out lists of two-word nodes: the dispatcher's task FIFOs, spare
// node lists and the task pool's free list.
#pragma once

#include <cstdint>

namespace Morvellan::Dispatcher::Detail {

struct LockFreeNode;

// A link with a modification count, changed only as a whole (16-byte compare-and-swap), so that a node taken away
// and put back between a reader's load and its swap is never mistaken for the one it saw.
struct alignas(16) TaggedLink
{
    LockFreeNode* pointer = nullptr;
    uint64_t tag = 0;
};

struct alignas(16) LockFreeNode
{
    TaggedLink link;
    void* value = nullptr;
};

// Nodes are never given back to the system: a thread that lost a race may still read the link of a node that
// another thread has already recycled. "Deleting" a node hands it to a process-wide reserve that later node
// requests draw from, so memory stays bounded by the largest number of nodes ever alive at once.
LockFreeNode* makeNode();
void deleteNode(LockFreeNode* node);

// Real-time safe: no lock, no allocation.
class LockFreeLifo
{
public:
    LockFreeLifo() = default;
    LockFreeLifo(const LockFreeLifo&) = delete;
    LockFreeLifo& operator=(const LockFreeLifo&) = delete;

    void push(LockFreeNode* node);
    // Null when empty.
    LockFreeNode* pop();

private:
    TaggedLink top;
};

// Two-lock-free-pointer FIFO with a placeholder node: enqueue at the tail, dequeue at the head.
// Real-time safe: no lock, no allocation.
class LockFreeFifo
{
public:
    // Takes its placeholder node from makeNode.
    LockFreeFifo();
    // The FIFO must be empty; its placeholder goes back to the reserve.
    ~LockFreeFifo();
    LockFreeFifo(const LockFreeFifo&) = delete;
    LockFreeFifo& operator=(const LockFreeFifo&) = delete;

    // The node carries value; it belongs to the FIFO until dequeued.
    void enqueue(LockFreeNode* node, void* value);
    // Null when empty. Otherwise value receives the oldest value and the returned node (no longer in the FIFO, not
    // necessarily the one that carried the value) belongs to the caller.
    LockFreeNode* dequeue(void*& value);

private:
    alignas(64) TaggedLink head;
    alignas(64) TaggedLink tail;
};

} // namespace Morvellan::Dispatcher::Detail
