// The thread library's thread: a named POSIX thread that runs a platform initializer once, then its callback once
// per trigger, with one semaphore per state and an exception handler that decides about callback errors.
#pragma once

#include "foundation/thread/IThread.h"
#include "foundation/thread/MachSemaphore.h"

#include <atomic>
#include <pthread.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace Morvellan::Thread {

class ProcessThread final : public IThread
{
public:
    // Validates the configuration (std::invalid_argument), starts the thread and returns once preRun has run on it.
    // A failed preRun throws (std::runtime_error with its status, or a plain std::exception when it threw).
    static std::unique_ptr<IThread> create(Config config);
    // The same, keeping the concrete type for owners that change the state from outside (run loops).
    static std::unique_ptr<ProcessThread> make(Config config);

    // Waits for a run in progress to end, stops the thread and joins it.
    ~ProcessThread() override;

    void addStateListener(ThreadState state, StateListener listener) override;
    bool trigger() override;
    bool waitForState(ThreadState state, int32_t timeoutMs) override;
    bool isValid() override { return true; }

    // Enters a state: listeners of the new state run on the calling thread, then the state's semaphore takes the count.
    void changeState(ThreadState state);

private:
    explicit ProcessThread(Config& config);

    static void* entry(void* self);
    int64_t body();
    // Runs the callback once and passes its state changes; false when the thread must end with lastResult.
    bool runOnce();
    MachSemaphore& semaphoreOf(ThreadState state);

    std::string name;
    pthread_t handle{};
    bool threadCreated = false;
    std::function<int64_t()> callback;
    std::atomic<int64_t> lastResult{0};
    std::unordered_map<ThreadState, std::vector<StateListener>> listeners;
    std::atomic<ThreadState> currentState{ThreadState::Idle};
    std::atomic<bool> stopRequested{false};
    std::function<int64_t(std::any&)> preRun;
    std::function<void(std::any&)> postRun;
    std::any context;
    int64_t preRunStatus = -1;
    bool preRunThrew = false;
    std::atomic<bool> ready{true};
    std::unique_ptr<MachSemaphore> runSemaphore;
    std::unique_ptr<MachSemaphore> lockSemaphore;
    std::unordered_map<ThreadState, std::unique_ptr<MachSemaphore>> stateSemaphores;
    ExceptionHandler err;
};

} // namespace Morvellan::Thread
