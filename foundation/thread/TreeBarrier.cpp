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
    , groupBarriers{Structures::Realtime::FixedSizeArray<TriggerBarrier>(static_cast<std::size_t>(this->groups)),
                    Structures::Realtime::FixedSizeArray<TriggerBarrier>(static_cast<std::size_t>(this->groups))}
{
    for (auto& barriers : groupBarriers)
        for (int32_t k = 0; k < this->groups; ++k)
            barriers.set(static_cast<std::size_t>(k), std::make_unique<TriggerBarrier>(groupSize(k)));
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
        barriers.at(index)->trigger();
        return result;
    }
    return barriers.at(index % static_cast<uint32_t>(groups))->wait(timeoutMs);
}

// Real-time: one signal per group.
void TreeBarrier::trigger()
{
    root.trigger();
}

} // namespace Morvellan::Thread
