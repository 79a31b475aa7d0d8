// Interfaces of job queues: jobs handed to the thread of a worker, and the application's event queue over them.
#pragma once

#include <cstdint>
#include <memory>

namespace Morvellan::Model {

class IJob
{
public:
    virtual void run() = 0;
    virtual ~IJob() = default;
};

// The thread that drains a queue: woken when a job is waiting.
class IQueueWorker
{
public:
    virtual ~IQueueWorker() = default;
    virtual void wake() = 0;
    virtual bool isCurrentThread() = 0;
};

class IJobQueue
{
public:
    virtual ~IJobQueue() = default;
    // Takes the job over and queues it (a queue that cannot run it leaves it with the caller).
    virtual void push(std::unique_ptr<IJob>&& job) = 0;
    // Runs the job now and answers true when there is no worker or the caller is the worker; otherwise queues it,
    // waits until it has run and answers false.
    virtual bool execute(std::unique_ptr<IJob> job) = 0;
    // Runs the oldest job; answers the number of jobs still queued.
    virtual int32_t processOne() = 0;
    // Runs as many jobs as were queued when the call began.
    virtual void processAll() = 0;
    // Destroys every queued job without running it.
    virtual void clear() = 0;
};

class IEventQueue : public IJobQueue
{
public:
    virtual bool isWorkerThread() = 0;
    // Whether the caller runs on the thread that drains the queue (the main thread).
    bool isQueueThread() { return isWorkerThread(); }
};

} // namespace Morvellan::Model
