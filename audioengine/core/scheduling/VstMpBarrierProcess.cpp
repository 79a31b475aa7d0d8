#include "audioengine/core/scheduling/VstMpBarrierProcess.h"

#include <string>

namespace Morvellan::AudioEngine {

VstMpBarrierProcess::VstMpBarrierProcess(const VstProcessUnitInfo& description, BarrierSpinParameters spin)
    : info(description.cloneWithName(description.name))
    , spin(spin)
{
    setThreadCount(description.threadCount);
}

VstMpBarrierProcess::~VstMpBarrierProcess()
{
    barrier.reset();
    info.reset();
    while (!clones.empty()) // in reverse order of creation
        clones.pop_back();
}

bool VstMpBarrierProcess::process(int64_t)
{
    if (barrier)
        barrier->arriveAndWait();
    return true;
}

void VstMpBarrierProcess::setThreadCount(int32_t n)
{
    info->threadCount = n;
    if (barrier && barrier->count() == n)
        return;
    barrier.reset();
    if (n > 1)
        barrier = std::make_unique<FJobCountSpinBarrier>(
            n, FJobCountSpinBarrier::SpinBudget{spin.minimumMicroseconds, spin.maximumMicroseconds,
                                                spin.perThreadMicroseconds});
    for (auto& clone : clones)
        clone->setThreadCount(n);
}

void VstMpBarrierProcess::setBlockingWaitersRecursive(int32_t n)
{
    if (barrier)
        barrier->setBlockingWaiters(n);
    for (auto& clone : clones)
        clone->setBlockingWaitersRecursive(n);
}

void VstMpBarrierProcess::setExpectedJobsRecursive(int32_t n)
{
    if (barrier)
        barrier->setExpectedJobs(n);
    for (auto& clone : clones)
        clone->setExpectedJobsRecursive(n);
}

void VstMpBarrierProcess::makeClones(int32_t n)
{
    cloned = true;
    for (int32_t i = 0; i < n; ++i)
    {
        std::u16string name = info->name + u" clone ";
        for (char digit : std::to_string(i))
            name.push_back(static_cast<char16_t>(digit));
        const std::unique_ptr<VstProcessUnitInfo> description(info->cloneWithName(name));
        auto clone = std::make_unique<VstMpBarrierProcess>(*description, spin);
        clone->setBlockingWaitersRecursive(blockingWaiters());
        clone->setExpectedJobsRecursive(expectedJobs());
        clones.push_back(std::move(clone));
    }
}

void VstMpBarrierProcess::reconfigureFrom(const VstProcessUnitInfo& description)
{
    setThreadCount(description.threadCount);
    setBlockingWaitersRecursive(description.blockingWaiters);
    processorIndex.store(description.processorIndex, std::memory_order_relaxed);
    setExpectedJobsRecursive(-1);
}

bool VstMpBarrierProcess::equals(const VstMpBarrierProcess& other) const
{
    return info->name == other.info->name && expectedJobs() == other.expectedJobs() &&
           info->threadCount == other.info->threadCount && blockingWaiters() == other.blockingWaiters();
}

} // namespace Morvellan::AudioEngine
