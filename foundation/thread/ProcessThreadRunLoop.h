// Run loop on a process thread: one run of the thread is the whole loop, started and stopped from any thread.
#pragma once

#include "foundation/thread/IThreadLoop.h"
#include "foundation/thread/MachSemaphore.h"
#include "foundation/thread/ProcessThread.h"

namespace Morvellan::Thread {

class ProcessThreadRunLoop final : public IThreadLoop
{
public:
    static std::unique_ptr<IThreadLoop> create(LoopConfig config);

    // Waits for the run to end: stop a running loop first.
    ~ProcessThreadRunLoop() override;

    void addStateListener(ThreadState state, StateListener listener) override;
    bool trigger() override;
    bool waitForState(ThreadState state, int32_t timeoutMs) override;
    bool isValid() override;
    bool stop() override;

    int64_t getExitCode() const { return exitCode.load(); }

private:
    explicit ProcessThreadRunLoop(LoopConfig config);

    int64_t body();
    bool isStartable() const { return stopped.load() && exitCode.load() == 0; }
    bool isStoppable() const { return !stopped.load() && exitCode.load() == 0; }

    LoopConfig loopConfig;
    std::unique_ptr<MachSemaphore> lockSemaphore;
    std::unique_ptr<MachSemaphore> startedSemaphore;
    std::atomic<bool> stopped{true};
    std::atomic<int64_t> exitCode{0};
    std::unique_ptr<ProcessThread> thread;
};

} // namespace Morvellan::Thread
