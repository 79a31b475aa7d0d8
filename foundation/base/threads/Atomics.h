// Sequentially consistent atomic helpers on plain 32-bit counters and pointers (lock-free, usable in real-time code).
#pragma once

#include <atomic>
#include <cstdint>

namespace Morvellan {

// Answers the value before the increment.
inline int32_t atomicFetchIncrement(int32_t* counter)
{
    return std::atomic_ref<int32_t>(*counter).fetch_add(1);
}

// Answers the value before the decrement.
inline int32_t atomicFetchDecrement(int32_t* counter)
{
    return std::atomic_ref<int32_t>(*counter).fetch_sub(1);
}

// Answers the value before the addition.
inline int32_t atomicFetchAdd(int32_t* counter, int32_t delta)
{
    return std::atomic_ref<int32_t>(*counter).fetch_add(delta);
}

// Answers the value after the addition.
inline int32_t atomicAdd(int32_t* counter, int32_t delta)
{
    return std::atomic_ref<int32_t>(*counter).fetch_add(delta) + delta;
}

// True when the word held expected and now holds desired.
inline bool atomicCompareAndSwap(int32_t* word, int32_t expected, int32_t desired)
{
    return std::atomic_ref<int32_t>(*word).compare_exchange_strong(expected, desired);
}

inline bool atomicCompareAndSwapPtr(void** word, void* expected, void* desired)
{
    return std::atomic_ref<void*>(*word).compare_exchange_strong(expected, desired);
}

} // namespace Morvellan
