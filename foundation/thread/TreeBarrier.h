// Trigger barrier in two levels: the trigger wakes one leader per group, and each leader wakes its group.
#pragma once

#include "foundation/thread/FixedSizeArray.h"
#include "foundation/thread/ITriggerBarrier.h"
#include "foundation/thread/TriggerBarrier.h"

#include <atomic>
#include <cstdint>

namespace Morvellan::Thread {

class TreeBarrier : public ITriggerBarrier
{
public:
    // A group count above the thread count is lowered to it (at least 1 group, at least 1 thread).
    TreeBarrier(int32_t count, int32_t groups);
    ~TreeBarrier() override;
    TreeBarrier(const TreeBarrier&) = delete;
    TreeBarrier& operator=(const TreeBarrier&) = delete;

    int32_t wait(int32_t timeoutMs) override;
    void trigger() override;

    int32_t threadCount() const { return count; }
    int32_t groupCount() const { return groups; }
    // Followers of group k (not counting its leader).
    int32_t groupSize(int32_t group) const;

private:
    void deleteGroupBarriers();

    int32_t count;
    int32_t groups;
    TriggerBarrier root; // one waiter per group: the group's leader
    Structures::Realtime::FixedSizeArray<TriggerBarrier*> groupBarriers[2]; // one array per generation parity, owned
    std::atomic<uint32_t> waitCounter{0};
};

} // namespace Morvellan::Thread
