// Barrier of a process list: its process waits at a job-counting spin barrier until every unit of the stage is done.
// Consecutive cycles overlap on the workers, so every barrier process has a clone with its own barrier per further
// cycle slot.
#pragma once

#include "audioengine/core/scheduling/IMpProcessUnit.h"
#include "audioengine/core/scheduling/VstProcessUnitInfo.h"
#include "foundation/thread/FJobCountSpinBarrier.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Morvellan::AudioEngine {

// Minimum, maximum and per-thread spin time in microseconds.
struct BarrierSpinParameters
{
    int64_t minimumMicroseconds = 0;
    int64_t maximumMicroseconds = 0;
    int64_t perThreadMicroseconds = 0;
};

class VstMpBarrierProcess : public IMpProcessUnit
{
public:
    VstMpBarrierProcess(const VstProcessUnitInfo& description, BarrierSpinParameters spin);
    ~VstMpBarrierProcess() override;
    VstMpBarrierProcess(const VstMpBarrierProcess&) = delete;
    VstMpBarrierProcess& operator=(const VstMpBarrierProcess&) = delete;

    VstProcessUnitInfo* getInfo() override { return info.get(); }
    void prepare() override {}
    // Real-time: waits at the barrier when there is one.
    bool process(int64_t timestamp) override;
    int32_t getProcessorIndex() override { return processorIndex.load(std::memory_order_relaxed); }
    // Every processor of the family writes it when it reaches the barrier.
    void setProcessorIndex(int32_t index) override { processorIndex.store(index, std::memory_order_relaxed); }

    // n ≤ 1 means no barrier. An unchanged party count leaves the clones as they are.
    void setThreadCount(int32_t n);
    void setBlockingWaitersRecursive(int32_t n);
    // −1: no job target.
    void setExpectedJobsRecursive(int32_t n);
    void makeClones(int32_t n);
    void reconfigureFrom(const VstProcessUnitInfo& description);
    VstMpBarrierProcess* cloneAt(int32_t i) const { return clones[static_cast<std::size_t>(i)].get(); }
    int32_t cloneCount() const { return static_cast<int32_t>(clones.size()); }
    bool isCloned() const { return cloned; }
    bool equals(const VstMpBarrierProcess& other) const;

    // Null while the thread count is at most 1.
    FJobCountSpinBarrier* getBarrier() const { return barrier.get(); }
    int32_t expectedJobs() const { return barrier ? barrier->expectedJobs() : -1; }
    int32_t blockingWaiters() const { return barrier ? barrier->blockingWaiters() : -1; }

private:
    std::unique_ptr<FJobCountSpinBarrier> barrier;
    std::vector<std::unique_ptr<VstMpBarrierProcess>> clones;
    std::atomic<int32_t> processorIndex{-1};
    std::unique_ptr<VstProcessUnitInfo> info;
    BarrierSpinParameters spin;
    bool cloned = false;
};

} // namespace Morvellan::AudioEngine
