// Interface of the thread library's threads: a named thread that runs its callback once per trigger and publishes
// its state to listeners and waiters.
#pragma once

#include "foundation/thread/Priority.h"

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>

namespace Morvellan::Thread {

enum class ThreadState : int32_t
{
    Idle = 0,
    Triggered = 1,
    Running = 2,
    Finished = 3
};

class IThread
{
public:
    // Decides what happens after the callback threw: 0 go on, -1 end the process, other values end the thread.
    struct ExceptionHandler
    {
        std::function<int64_t(const std::exception&)> handleException = [](const std::exception&) -> int64_t {
            return -1;
        };
    };

    // Runs on the new thread before its first run (preRun, 0 = go on) and after its last (postRun).
    struct PlatformInitializer
    {
        std::function<int64_t(std::any&)> preRun = [](std::any&) -> int64_t { return 0; };
        std::function<void(std::any&)> postRun = [](std::any&) {};
        std::any context;
    };

    struct Config
    {
        std::string_view name;
        std::function<int64_t()> callback;
        ExceptionHandler err;
        PlatformInitializer initializer;
    };

    using StateListener = std::function<void(int64_t lastResult)>;

    virtual ~IThread() = default;

    virtual void addStateListener(ThreadState state, StateListener listener) = 0;
    // Requests one run of the callback; waits for a run in progress to finish. False when the thread has ended.
    virtual bool trigger() = 0;
    // timeoutMs < 0 waits without limit; true when the thread is in the state.
    virtual bool waitForState(ThreadState state, int32_t timeoutMs) = 0;
    virtual bool isValid() = 0;
};

// A preRun that first puts the calling thread on the level, then runs the given preRun.
std::function<int64_t(std::any&)> injectPriorityPolicy(Priority level, std::function<int64_t(std::any&)> preRun);

// A process thread that sets its own scheduling level before anything else.
std::unique_ptr<IThread> createThread(Priority level, IThread::Config config);

} // namespace Morvellan::Thread
