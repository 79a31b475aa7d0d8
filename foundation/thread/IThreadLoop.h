// Interface of run loops: a thread whose single run calls its callback until the callback or stop ends it.
#pragma once

#include "foundation/thread/IThread.h"

namespace Morvellan::Thread {

class IThreadLoop : public IThread
{
public:
    struct LoopConfig
    {
        std::string_view name;
        // Called again and again; a nonzero result ends the loop for good with that exit code.
        std::function<int64_t()> callback;
        IThread::ExceptionHandler err;
        IThread::PlatformInitializer initializer;
        // Runs before the first call of a run (0 = go on).
        std::function<int64_t(std::any&)> initialize = [](std::any&) -> int64_t { return 0; };
        // Runs after the last call of a run with the exit value (0, or the failed status of initialize).
        std::function<void(std::any&, int64_t)> finalize = [](std::any&, int64_t) {};
        std::any context;
    };

    // trigger starts the loop and returns once the loop body runs; stop asks it to end after the call in progress.
    virtual bool stop() = 0;
};

// A run loop whose thread sets its own scheduling level before anything else.
std::unique_ptr<IThreadLoop> createThreadLoop(Priority level, IThreadLoop::LoopConfig config);

} // namespace Morvellan::Thread
