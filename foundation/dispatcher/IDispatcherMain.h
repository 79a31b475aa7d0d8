// The dispatcher's public face: queue and group handles, context providers, shutdown listeners and the operations
// every part of the program uses to run work on worker threads and on the main thread.
#pragma once

#include "foundation/dispatcher/AsyncIO.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Morvellan::Dispatcher {

namespace Detail {
class Group;
}

// First the pool id, then the queue id. The main queue's handle holds its id twice, a global queue's handle its
// pool's default queue id twice.
struct QueueHandle
{
    uint64_t poolId = 0;
    uint64_t queueId = 0;
};

// Index of a global queue (queue pool): pool 0 goes first.
enum QoS : int32_t
{
    kQoSHigh = 0,
    kQoSDefault = 1,
    kQoSBackground = 2,
};

// Queue kinds of createQueue; any other value is a serial queue.
enum QueueKind : int32_t
{
    kSerialQueue = 0,
    kConcurrentQueue = 1,
};

// Held by callers; the group itself lives in the dispatcher's registry.
struct GroupHandle
{
    std::weak_ptr<Detail::Group> group;
};

class IApplyContext
{
public:
    virtual ~IApplyContext() = default;
};

class IApplyContextProvider
{
public:
    virtual ~IApplyContextProvider() = default;
    virtual std::shared_ptr<IApplyContext> createContext(uint64_t count) = 0;
    // Indices per batch; 0 lets the dispatcher choose.
    virtual uint64_t batchSize() = 0;
};

class IQueueContext
{
public:
    virtual ~IQueueContext() = default;
};

class IQueueContextProvider
{
public:
    virtual ~IQueueContextProvider() = default;
    virtual std::shared_ptr<IQueueContext> createContext() = 0;
};

class IShutdownListener
{
public:
    virtual ~IShutdownListener() = default;
    // idle runs the main queue for up to 10 ms when called on the main thread, and nothing elsewhere.
    virtual void onShutdown(const std::function<void()>& idle) = 0;
};

using Function = std::function<void()>;
using ApplyFunction = std::function<void(uint64_t index, const std::shared_ptr<IApplyContext>& context)>;

class IDispatcher
{
public:
    virtual ~IDispatcher() = default;
};

// Every operation taking a handle does nothing (and answers false, 0 or an empty result) for a null handle.
class IDispatcherMain : public IDispatcher
{
public:
    virtual void async(const QueueHandle* queue, Function function) = 0;
    virtual void async(const QueueHandle* queue, const GroupHandle* group, Function function) = 0;
    virtual void sync(const QueueHandle* queue, Function function) = 0;
    virtual void after(const QueueHandle* queue, uint32_t milliseconds, Function function) = 0;
    // Only queues made by createQueue take barriers; elsewhere the function never runs.
    virtual void barrierAsync(const QueueHandle* queue, Function function) = 0;
    virtual void barrierSync(const QueueHandle* queue, Function function) = 0;
    virtual void apply(const QueueHandle* queue, IApplyContextProvider* provider, uint64_t count,
                       ApplyFunction function) = 0;
    virtual GroupHandle* createGroup() = 0;
    virtual void releaseGroup(GroupHandle* group) = 0;
    virtual void setGroupFinalizerTask(const GroupHandle* group, const QueueHandle* queue, Function function) = 0;
    virtual void waitGroup(const GroupHandle* group) = 0;
    virtual QueueHandle* createQueue(const std::string& label, int32_t kind, int32_t poolIndex) = 0;
    virtual void releaseQueue(QueueHandle* queue) = 0;
    virtual bool cancelTasks(const QueueHandle* queue) = 0;
    virtual void releaseQueueHandle(QueueHandle* queue) = 0;
    virtual uint64_t addQueueContextProvider(const QueueHandle* queue,
                                             std::shared_ptr<IQueueContextProvider> provider) = 0;
    virtual bool removeQueueContextProvider(const QueueHandle* queue, uint64_t providerId) = 0;
    virtual std::shared_ptr<IQueueContext> queueContext(uint64_t providerId) = 0;
    virtual const QueueHandle* mainQueue() = 0;
    virtual const QueueHandle* globalQueue(int32_t index) = 0;
    virtual uint64_t addProcessExitMonitor(uint64_t processId, const QueueHandle* queue, Function function) = 0;
    virtual bool removeProcessExitMonitor(uint64_t monitorId) = 0;
    // Channels live on the worker-thread manager's run loop; responses come back as tasks on the given queue.
    virtual AsyncIO::Channel::Data* openChannel(AsyncIO::Channel channel, int mode) = 0;
    virtual bool closeChannel(AsyncIO::Channel channel) = 0;
    virtual bool asyncIORead(AsyncIO::Request request, const QueueHandle* queue, AsyncIO::ReadCallback callback) = 0;
    virtual bool asyncIOWrite(AsyncIO::Request request, const QueueHandle* queue,
                              AsyncIO::WriteCallback callback) = 0;
    virtual void registerShutdownListener(IShutdownListener* listener) = 0;
    virtual void unregisterShutdownListener(IShutdownListener* listener) = 0;
    virtual bool runMainQueue(uint32_t milliseconds) = 0;
};

// workerCount 0: the system's hardware threads (4 when it reports none). install stores the result in
// globalDispatcher, releasing any earlier instance.
std::shared_ptr<IDispatcherMain> createDispatcher(const std::string& label, int32_t workerCount,
                                                  int32_t overcommitCount, bool install);

// The process-wide dispatcher; empty until one is installed.
std::shared_ptr<IDispatcherMain>& globalDispatcher();
// Shuts the installed dispatcher down and clears globalDispatcher.
void shutdownGlobalDispatcher();

// Makes the process-wide dispatcher and its 16 ms main-queue timer once; later calls find it.
void createDispatcherOwner();
// Drains the main queue, shuts the dispatcher down and stops the timer.
void deleteDispatcherOwner();

} // namespace Morvellan::Dispatcher
