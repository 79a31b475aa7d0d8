// The dispatcher's place of waiting for kernel events: the worker-thread manager's thread waits here with a time
// limit and is woken by pushers; process-exit monitors report through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Morvellan::Dispatcher::Detail {

class IRunLoop
{
public:
    static constexpr uint64_t kWaitForever = ~0ull;

    // Result of run.
    enum RunResult : int32_t
    {
        kTimedOut = 0,
        kWokenUp = 1,
        kFailed = 2,
    };

    virtual ~IRunLoop() = default;
    // Waits up to timeoutMs (kWaitForever: no limit; 0 polls once), handling kernel events meanwhile.
    virtual int32_t run(uint64_t timeoutMs) = 0;
    // The thread in run returns kWokenUp; with nobody waiting the next run does. Wake-ups before a run collapse.
    virtual int32_t wakeUp() = 0;
    // Calls callback once, on the thread in run, when the process ends. 0 when the monitor is not set up.
    virtual uint64_t addProcessExitMonitor(uint64_t processId, std::function<void()> callback) = 0;
    virtual bool removeProcessExitMonitor(uint64_t monitorId) = 0;
};

// Empty when the run loop cannot be made.
std::unique_ptr<IRunLoop> createRunLoop();

} // namespace Morvellan::Dispatcher::Detail
