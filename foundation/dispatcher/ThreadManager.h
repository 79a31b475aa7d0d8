// The dispatcher's threads: ordinary workers behind a gate, overcommit workers woken only while every ordinary
// worker is stuck on a long task, and the manager thread that waits in the run loop, fires delayed-task timers and
// opens the gates while tasks are queued.
#pragma once

#include "foundation/dispatcher/IRunLoop.h"
#include "foundation/dispatcher/ThreadPoolBarrier.h"
#include "foundation/thread/ThreadingPrimitives.h"
#include "foundation/thread/ThreadingThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Morvellan::Dispatcher::Detail {

class Queue;
struct Task;

class ITaskProvider
{
public:
    virtual ~ITaskProvider() = default;
    virtual bool hasTasks() = 0;
    virtual bool hasFirstPoolTasks() = 0;
    virtual Task* nextTask() = 0;
};

class ThreadManager
{
public:
    static constexpr int64_t kStallTime = 100;
    static constexpr int64_t kOvercommitHoldTime = 1000;
    static constexpr int64_t kPollInterval = 50;

    // Marks the calling thread as the main thread. Throws "Not enough memory!" when its mutex cannot be made.
    ThreadManager(const std::string& label, int32_t workerCount, int32_t overcommitLimit);
    ~ThreadManager();
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    // Makes the run loop and the threads; nothing without workers or when already started.
    void start(ITaskProvider* provider);
    // Runs what is queued and what timers still hold, then ends every thread.
    void stop();

    void taskQueued() { queuedTasks.fetch_add(1); }
    void tasksCancelled(int32_t n) { queuedTasks.fetch_sub(n); }
    // One wake-up per wait of the manager.
    void wakeManager();
    // function runs on the manager thread once delayMs has passed; ignored while stopping.
    void addTimer(uint64_t delayMs, std::function<void()> function);

    bool isMainThread() const;
    bool isWorkerThread() const;
    // The calling worker's slot number and the queue whose task it runs; 0 and null for other threads.
    int32_t currentWorker(Queue*& queue) const;
    // On a worker of this manager: runs one task from the provider. False when there was none to run.
    bool runOneTask();
    int32_t workerSlotCount() const { return ordinaryCount + overcommitLimit; }
    int32_t liveThreadCount() const { return liveThreads.load(); }
    bool isRunning() const { return runLoop != nullptr; }
    IRunLoop* getRunLoop() const { return runLoop.get(); }
    const std::string& getLabel() const { return label; }

    // Full names of the worker threads in creation order (the kernel keeps only 15 bytes of each).
    std::vector<std::string> workerNames() const;
    std::string managerThreadName() const;
    int32_t overcommitWorkerCount() const;

    struct WorkerRecord;

private:
    struct WorkerBody;
    struct ManagerBody;

    void workerLoop(WorkerRecord* record);
    void managerLoop();
    WorkerRecord* createThreadStorage(ThreadPoolBarrier& gate, const char* prefix);
    bool startOvercommit(int64_t now);
    bool runNextTask(WorkerRecord* record);
    void fireDueTimers(int64_t now);
    void fireAllTimers();

    std::string label;
    std::atomic<int32_t> queuedTasks{0};
    std::atomic<int32_t> timerCount{0};
    std::atomic<int32_t> liveThreads{0};
    std::atomic<bool> stopping{false};
    std::atomic<bool> needsWake{true};
    std::vector<std::unique_ptr<WorkerRecord>> records;
    std::unique_ptr<std::atomic<int32_t>[]> workerSlots;
    ThreadPoolBarrier ordinaryGate;
    ThreadPoolBarrier overcommitGate;
    std::multimap<int64_t, std::function<void()>> timers;
    std::atomic<bool> overcommitActive{false};
    int32_t instanceNumber = 0;
    const int32_t ordinaryCount;
    const int32_t overcommitLimit;
    ITaskProvider* provider = nullptr;
    std::unique_ptr<Threading::Thread> managerThread;
    std::unique_ptr<Threading::Mutex> timerMutex;
    std::unique_ptr<IRunLoop> runLoop;
    // Guards the record list against readers off the manager thread (names, counts).
    mutable std::unique_ptr<Threading::Mutex> recordMutex;
};

// Milliseconds of the steady clock.
int64_t steadyMilliseconds();

} // namespace Morvellan::Dispatcher::Detail
