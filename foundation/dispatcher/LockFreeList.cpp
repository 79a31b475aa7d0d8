// Lock-free lists on 16-byte compare-and-swap (cmpxchg16b); tagged links guard against reuse of nodes.
#include "foundation/dispatcher/LockFreeList.h"

#include <cstring>
#include <new>

namespace Morvellan::Dispatcher::Detail {
namespace {

// A torn read of the two words is harmless: every decision taken on a loaded link is confirmed by a swap of the
// whole link, which fails when the link moved on.
inline TaggedLink load(const TaggedLink& link)
{
    TaggedLink result;
    result.tag = __atomic_load_n(&link.tag, __ATOMIC_ACQUIRE);
    result.pointer = __atomic_load_n(&link.pointer, __ATOMIC_ACQUIRE);
    return result;
}

inline bool swap(TaggedLink& link, const TaggedLink& expected, LockFreeNode* pointer)
{
    unsigned __int128 before;
    unsigned __int128 after;
    const TaggedLink desired{pointer, expected.tag + 1};
    std::memcpy(&before, &expected, sizeof before);
    std::memcpy(&after, &desired, sizeof after);
    return __sync_bool_compare_and_swap(reinterpret_cast<unsigned __int128*>(&link), before, after);
}

inline bool sameLink(const TaggedLink& a, const TaggedLink& b)
{
    return a.pointer == b.pointer && a.tag == b.tag;
}

// Points a node's link elsewhere, moving its tag on so that stale swaps against the node fail.
inline void setLink(LockFreeNode* node, LockFreeNode* pointer)
{
    for (;;)
    {
        const TaggedLink current = load(node->link);
        if (swap(node->link, current, pointer))
            return;
    }
}

LockFreeLifo& reserve()
{
    // Never destroyed: queues may outlive static destruction order.
    static LockFreeLifo* const instance = new LockFreeLifo;
    return *instance;
}

} // namespace

LockFreeNode* makeNode()
{
    if (LockFreeNode* node = reserve().pop())
        return node;
    return new LockFreeNode;
}

void deleteNode(LockFreeNode* node)
{
    if (node)
        reserve().push(node);
}

void LockFreeLifo::push(LockFreeNode* node)
{
    for (;;)
    {
        const TaggedLink current = load(top);
        setLink(node, current.pointer);
        if (swap(top, current, node))
            return;
    }
}

LockFreeNode* LockFreeLifo::pop()
{
    for (;;)
    {
        const TaggedLink current = load(top);
        if (!current.pointer)
            return nullptr;
        LockFreeNode* next = __atomic_load_n(&current.pointer->link.pointer, __ATOMIC_ACQUIRE);
        if (swap(top, current, next))
            return current.pointer;
    }
}

LockFreeFifo::LockFreeFifo()
{
    LockFreeNode* placeholder = makeNode();
    setLink(placeholder, nullptr);
    head.pointer = placeholder;
    tail.pointer = placeholder;
}

LockFreeFifo::~LockFreeFifo()
{
    deleteNode(head.pointer);
}

void LockFreeFifo::enqueue(LockFreeNode* node, void* value)
{
    __atomic_store_n(&node->value, value, __ATOMIC_RELAXED);
    setLink(node, nullptr);
    TaggedLink last;
    for (;;)
    {
        last = load(tail);
        const TaggedLink next = load(last.pointer->link);
        if (!sameLink(last, load(tail)))
            continue;
        if (next.pointer == nullptr)
        {
            if (swap(last.pointer->link, next, node))
                break;
        }
        else
        {
            swap(tail, last, next.pointer); // help a lagging tail along
        }
    }
    swap(tail, last, node);
}

LockFreeNode* LockFreeFifo::dequeue(void*& value)
{
    for (;;)
    {
        const TaggedLink first = load(head);
        const TaggedLink last = load(tail);
        const TaggedLink next = load(first.pointer->link);
        if (!sameLink(first, load(head)))
            continue;
        if (first.pointer == last.pointer)
        {
            if (next.pointer == nullptr)
                return nullptr;
            swap(tail, last, next.pointer);
            continue;
        }
        if (next.pointer == nullptr)
            continue; // torn read: look again
        void* candidate = __atomic_load_n(&next.pointer->value, __ATOMIC_RELAXED);
        if (swap(head, first, next.pointer))
        {
            value = candidate;
            return first.pointer;
        }
    }
}

} // namespace Morvellan::Dispatcher::Detail
