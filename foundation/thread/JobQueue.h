// Job queue drained by one worker thread, and the process-wide event queue that the main thread drains.
#pragma once

#include "foundation/thread/IJobQueue.h"
#include "foundation/thread/ThreadingPrimitives.h"

#include <atomic>
#include <deque>

namespace Morvellan::Threading {

class JobQueue final : public Model::IJobQueue
{
public:
    // Throws std::system_error when the queue's mutex cannot be made: a queue without its lock is not usable.
    JobQueue();
    ~JobQueue() override;

    void push(std::unique_ptr<Model::IJob>&& job) override;
    bool execute(std::unique_ptr<Model::IJob> job) override;
    int32_t processOne() override;
    void processAll() override;
    // Callers of execute whose job is discarded are released (their job never runs).
    void clear() override;

    // Not owned; null: jobs given to execute run on the caller.
    void setWorker(Model::IQueueWorker* worker) { this->worker.store(worker); }
    Model::IQueueWorker* getWorker() const { return worker.load(); }

    // The main thread's pump knows the worker as the hook that wakes it and tells whether a caller runs on it.
    void setWakeUpHook(Model::IQueueWorker* hook) { setWorker(hook); }
    Model::IQueueWorker* wakeUpHook() const { return getWorker(); }
    // The jobs queued when the call starts; jobs queued meanwhile wait for the next call.
    void runQueuedJobs() { processAll(); }

private:
    struct Entry
    {
        std::unique_ptr<Model::IJob> job;
        Semaphore* completion = nullptr; // owned by the waiting execute caller
    };

    void append(Entry entry);

    std::deque<Entry> entries;
    std::unique_ptr<Mutex> mutex;
    std::atomic<Model::IQueueWorker*> worker{nullptr};
};

// The process-wide queue behind EventQueue; made on first use, destroyed at exit.
JobQueue& globalJobQueue();

class EventQueue final : public Model::IEventQueue
{
public:
    void push(std::unique_ptr<Model::IJob>&& job) override;
    bool execute(std::unique_ptr<Model::IJob> job) override;
    int32_t processOne() override;
    void processAll() override;
    void clear() override;
    // The global queue's worker's answer; false without a worker.
    bool isWorkerThread() override;
};

} // namespace Morvellan::Threading
