// Worker gates on a futex-backed reader-writer lock pair.
#include "foundation/dispatcher/ThreadPoolBarrier.h"

namespace Morvellan::Dispatcher::Detail {

void GateLock::readLock()
{
    uint32_t seen = state.load();
    for (;;)
    {
        if (seen & kWriter)
        {
            state.wait(seen);
            seen = state.load();
            continue;
        }
        if (state.compare_exchange_weak(seen, seen + 1))
            return;
    }
}

void GateLock::readUnlock()
{
    const uint32_t now = state.fetch_sub(1) - 1;
    if (now == kWriter)
        state.notify_all(); // a writer waits for the last reader
}

void GateLock::writeLock()
{
    uint32_t seen = state.load();
    for (;;)
    {
        if (seen & kWriter)
        {
            state.wait(seen);
            seen = state.load();
            continue;
        }
        if (state.compare_exchange_weak(seen, seen | kWriter))
            break;
    }
    for (seen = state.load(); seen != kWriter; seen = state.load())
        state.wait(seen);
}

void GateLock::writeUnlock()
{
    state.fetch_and(~kWriter);
    state.notify_all();
}

void ThreadPoolBarrier::reset()
{
    memberCount.store(0);
    membership.store(0);
    current.store(0);
    running.store(0);
}

void ThreadPoolBarrier::close()
{
    locks[current.load()].writeLock();
}

int32_t ThreadPoolBarrier::addMember()
{
    const int32_t bit = memberCount.fetch_add(1);
    membership.fetch_or(1ull << bit);
    return bit;
}

bool ThreadPoolBarrier::arrive(int32_t bit)
{
    const uint64_t mine = 1ull << bit;
    if (running.fetch_and(~mine) & kStopBit)
        return false;
    GateLock& lock = locks[current.load()];
    lock.readLock();
    lock.readUnlock();
    uint64_t seen = running.load();
    for (;;)
    {
        if (seen & kStopBit)
            return false;
        if (running.compare_exchange_weak(seen, seen | mine))
            return true;
    }
}

bool ThreadPoolBarrier::enter(int32_t bit)
{
    uint64_t seen = running.load();
    for (;;)
    {
        if (seen & kStopBit)
            return false;
        if (running.compare_exchange_weak(seen, seen | (1ull << bit)))
            return true;
    }
}

void ThreadPoolBarrier::open()
{
    const int32_t old = current.load();
    const int32_t next = 1 - old;
    current.store(next);
    locks[next].writeLock();
    locks[old].writeUnlock();
}

void ThreadPoolBarrier::stop()
{
    running.fetch_or(kStopBit);
    locks[current.load()].writeUnlock();
}

ThreadPoolBarrier::State ThreadPoolBarrier::state() const
{
    const uint64_t working = running.load() & ~kStopBit;
    if (working == 0)
        return kNoneWorking;
    if (working == membership.load())
        return kAllWorking;
    return kSomeWorking;
}

} // namespace Morvellan::Dispatcher::Detail
