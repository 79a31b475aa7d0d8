// Owner of every dispatcher queue: the main queue, the three queue pools and the worker-thread manager. Routes
// pushes by handle, delays tasks, forwards process-exit events as tasks and hands workers their next task.
#pragma once

#include "foundation/dispatcher/BackgroundQueue.h"
#include "foundation/dispatcher/IDispatcherMain.h"
#include "foundation/dispatcher/Queue.h"
#include "foundation/dispatcher/ThreadManager.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Morvellan::Dispatcher::Detail {

struct Task;

class QueueMaster final : public ITaskProvider
{
public:
    static constexpr int32_t kPoolCount = 3;

    // Starts the worker threads. Throws "Not enough memory!" when the manager cannot be made.
    QueueMaster(const std::string& label, int32_t workerCount, int32_t overcommitCount);
    // Stops the threads (queued pool tasks run first), drops what the main queue still holds, then the pools.
    ~QueueMaster() override;
    QueueMaster(const QueueMaster&) = delete;
    QueueMaster& operator=(const QueueMaster&) = delete;

    QueueHandle createQueue(const std::string& label, int32_t kind, int32_t poolIndex);
    // A task that cannot be queued is dropped: its completion runs, its body never does.
    void push(const QueueHandle& handle, Task* task);
    // Only for queues made by createQueue; any other handle drops the task.
    void pushBarrier(const QueueHandle& handle, Task* task);
    void pushBatch(const QueueHandle& handle, const std::vector<Task*>& tasks);
    void pushDelayedTask(const QueueHandle& handle, uint64_t delayMs, Task* task);
    void releaseQueue(const QueueHandle& handle);
    void releaseAndCancel(const QueueHandle& handle);
    // -1 for an unknown pool.
    int32_t cancelTasks(const QueueHandle& handle);
    uint64_t addQueueContextProvider(const QueueHandle& handle, std::shared_ptr<IQueueContextProvider> provider);
    bool removeQueueContextProvider(const QueueHandle& handle, uint64_t providerId);
    std::shared_ptr<IQueueContext> queueContext(uint64_t providerId);
    // Runs main-queue tasks until none is left or ms have passed; true when one ran.
    bool pumpMainQueue(uint32_t milliseconds);
    uint64_t addProcessExitMonitor(uint64_t processId, const QueueHandle& handle, Function function);
    bool removeProcessExitMonitor(uint64_t monitorId);
    AsyncIO::Channel::Data* openChannel(AsyncIO::Channel channel, int mode);
    bool closeChannel(AsyncIO::Channel channel);
    // The response is copied into a task that calls the callback on the handle's queue.
    bool asyncIORead(AsyncIO::Request request, const QueueHandle& handle, AsyncIO::ReadCallback callback);
    bool asyncIOWrite(AsyncIO::Request request, const QueueHandle& handle, AsyncIO::WriteCallback callback);

    bool hasTasks() override;
    bool hasFirstPoolTasks() override;
    Task* nextTask() override;

    bool isMainThread() const { return manager->isMainThread(); }
    bool isWorkerThread() const { return manager->isWorkerThread(); }
    bool runOneTask() { return manager->runOneTask(); }

    const QueueHandle& mainHandle() const { return mainQueueHandle; }
    const QueueHandle& globalHandle(int32_t index) const { return globalHandles[index]; }
    ThreadManager& getManager() { return *manager; }
    SerialQueue& getMainQueue() { return mainQueue; }
    BackgroundQueue* pool(uint64_t poolId);

private:
    SerialQueue mainQueue;
    std::unique_ptr<ThreadManager> manager;
    std::shared_ptr<BackgroundQueue> pools[kPoolCount];
    QueueHandle mainQueueHandle;
    QueueHandle globalHandles[kPoolCount];
    std::atomic<uint64_t> providerIds{0};
};

} // namespace Morvellan::Dispatcher::Detail
