// Job counter of the job-count barriers: the jobs a stage expects and the jobs done so far in this cycle.
#pragma once

#include <atomic>
#include <cstdint>

namespace Morvellan {

class FJobCountBarrierBase
{
public:
    virtual ~FJobCountBarrierBase() = default;

    // Applies to the coming cycles.
    void setExpectedJobs(int32_t n) { expected.store(n, std::memory_order_relaxed); }
    int32_t expectedJobs() const { return expected.load(std::memory_order_relaxed); }
    int32_t doneJobs() const { return done.load(std::memory_order_acquire); }

    // Real-time. Called by the thread that finished a job; answers the count before it.
    int32_t jobDone() { return done.fetch_add(1, std::memory_order_acq_rel); }
    // Real-time.
    bool allJobsDone() const { return doneJobs() >= expectedJobs(); }

    // Real-time.
    virtual void resetJobs() { done.store(0, std::memory_order_release); }

protected:
    std::atomic<int32_t> expected{0};
    std::atomic<int32_t> done{0};
};

} // namespace Morvellan
