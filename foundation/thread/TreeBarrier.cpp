// Tree barrier: waiter i of a generation leads group i when i < g, otherwise follows group i mod g.
#include "foundation/thread/TreeBarrier.h"

#include <algorithm>
#include <memory>

namespace Morvellan::Thread {

namespace {

int32_t clampedCount(int32_t count)
{
    return std::max(count, 1);
}

// More groups than threads would leave root signals over that release a later generation early.
int32_t clampedGroups(int32_t count, int32_t groups)
{
    return std::max(1, std::min(groups, clampedCount(count)));
}

} // namespace

TreeBarrier::TreeBarrier(int32_t count, int32_t groups)
    : count(clampedCount(count))
    , groups(clampedGroups(count, groups))
    , root(this->groups)
{
    try
    {
        for (auto& barriers : groupBarriers)
        {
            barriers.allocate(this->groups);
            for (int32_t k = 0; k < this->groups; ++k)
            {
                auto barrier = std::make_unique<TriggerBarrier>(groupSize(k));
                if (barriers.setIfEmpty(k, barrier.get()))
                    barrier.release();
            }
        }
    }
    catch (...)
    {
        deleteGroupBarriers();
        throw;
    }
}

TreeBarrier::~TreeBarrier()
{
    deleteGroupBarriers();
}

void TreeBarrier::deleteGroupBarriers()
{
    for (auto& barriers : groupBarriers)
    {
        for (int32_t k = 0; k < groups; ++k)
        {
            delete barriers.get(k);
            barriers.removeAt(k);
        }
        barriers.release();
    }
}

int32_t TreeBarrier::groupSize(int32_t group) const
{
    if (group < 0 || group >= groups)
        return 0;
    const int32_t followers = count - groups;
    return followers / groups + (group < followers % groups ? 1 : 0);
}

// Real-time: one semaphore wait, and for a leader the trigger of its group.
int32_t TreeBarrier::wait(int32_t timeoutMs)
{
    const uint32_t w = waitCounter.fetch_add(1);
    const uint32_t generation = w / static_cast<uint32_t>(count);
    const uint32_t index = w % static_cast<uint32_t>(count);
    auto& barriers = groupBarriers[generation % 2];
    if (index < static_cast<uint32_t>(groups))
    {
        const int32_t result = root.wait(timeoutMs);
        barriers.get(static_cast<int32_t>(index))->trigger();
        return result;
    }
    return barriers.get(static_cast<int32_t>(index % static_cast<uint32_t>(groups)))->wait(timeoutMs);
}

// Real-time: one signal per group.
void TreeBarrier::trigger()
{
    root.trigger();
}

} // namespace Morvellan::Thread
