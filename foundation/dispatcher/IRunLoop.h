// The dispatcher's one place of waiting for kernel events: wake-ups, process-exit monitors and asynchronous
// channel I/O. The worker-thread manager's thread runs it; every other operation may come from any thread.
#pragma once

#include "foundation/dispatcher/AsyncIO.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Morvellan::Dispatcher::Detail {

class IRunLoop
{
public:
    static constexpr uint64_t kWaitForever = ~uint64_t(0);

    enum RunResult : int
    {
        kTimedOut = 0,
        kWokenUp = 1,
        kFailed = 2
    };

    virtual ~IRunLoop() = default;

    // Handles events until woken, the time runs out (kWaitForever: no limit; 0 polls once) or the wait fails.
    // Handling an ordinary event never ends the run.
    virtual int run(uint64_t timeoutMs) = 0;
    // Ends the current run with kWokenUp, or the next one at once when nobody waits; wake-ups collapse into one.
    virtual int wakeUp() = 0;

    // The callback runs once, on the running thread, when the process ends. 0 when the monitor is not set up
    // (the process is already monitored, or unknown to the system).
    virtual uint64_t addProcessExitMonitor(uint64_t processId, std::function<void()> callback) = 0;
    // False for an unknown id or a monitor that has already fired.
    virtual bool removeProcessExitMonitor(uint64_t monitorId) = 0;

    // Null for type 0 or a descriptor that already has a channel.
    virtual AsyncIO::Channel::Data* openChannel(AsyncIO::Channel channel, int mode) = 0;
    // Pending reads and writes on watched descriptors are dropped without their callbacks.
    virtual bool closeChannel(AsyncIO::Channel channel) = 0;
    // True when under way: the callback is then called exactly once (unless the channel is closed first).
    // False when refused: the callback is never called.
    virtual bool asyncRead(AsyncIO::Request request, AsyncIO::ReadCallback callback) = 0;
    virtual bool asyncWrite(AsyncIO::Request request, AsyncIO::WriteCallback callback) = 0;
};

// Empty when the kernel event queue cannot be made.
std::unique_ptr<IRunLoop> createRunLoop();

} // namespace Morvellan::Dispatcher::Detail
