// Runs a function again and again on a thread of its own, with a fixed pause, a start delay and call or time limits.
#pragma once

#include "foundation/thread/IThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Morvellan::Thread {

class PeriodicTask
{
public:
    static constexpr uint32_t kUnlimited = 0xFFFFFFFFu;

    struct Config
    {
        int32_t period = 0; // milliseconds slept after each call, and the step of the start delay
        Priority level = Priority::Default;
        std::string name;
        std::function<void()> task;
        int32_t maximumCalls = -1;     // -1: no limit
        uint32_t duration = kUnlimited; // milliseconds; kUnlimited: no limit, 0: no call at all
        uint32_t startDelay = 0;        // milliseconds
    };

    // Asks a run in progress to end and waits for it.
    ~PeriodicTask();

    // (Re)creates the thread and takes the configuration over; false while a run is in progress.
    bool start(const Config& config);
    // Starts one period of work; false without a thread or while a run is in progress.
    bool run();
    // Asks the running work to end; false without a thread, when idle, or when a stop is pending.
    bool stop();
    void waitUntilRunning();
    // False without a thread.
    bool waitUntilIdle();

    int32_t getCallCount() const { return calls.load(); }

private:
    int64_t body();
    void sleepPeriod() const;

    std::atomic<int32_t> calls{0};
    std::unique_ptr<IThread> thread;
    Config config;
    std::atomic<bool> stopRequested{false};
};

} // namespace Morvellan::Thread
