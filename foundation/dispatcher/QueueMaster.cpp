// Queue master: push routing, delayed tasks on the manager's timer list, queue release and the workers' task order
// (pool 0, then 1, then 2).
#include "foundation/dispatcher/QueueMaster.h"

#include "foundation/dispatcher/Task.h"

#include <new>
#include <utility>

namespace Morvellan::Dispatcher::Detail {

QueueMaster::QueueMaster(const std::string& label, int32_t workerCount, int32_t overcommitCount)
    : mainQueue("MVLN Main")
{
    manager.reset(new (std::nothrow) ThreadManager(label, workerCount, overcommitCount));
    if (!manager)
        throw "Not enough memory!";
    for (auto& entry : pools)
        entry = std::make_shared<BackgroundQueue>();
    mainQueueHandle = {mainQueue.getId(), mainQueue.getId()};
    for (int32_t i = 0; i < kPoolCount; ++i)
        globalHandles[i] = {pools[i]->getId(), pools[i]->getId()};
    manager->start(this);
}

QueueMaster::~QueueMaster()
{
    if (manager)
    {
        manager->stop();
        manager.reset();
    }
    mainQueue.cancelAll();
    for (int32_t i = kPoolCount - 1; i >= 0; --i)
        pools[i].reset();
}

BackgroundQueue* QueueMaster::pool(uint64_t poolId)
{
    // Pools go one by one while the master is destroyed; tasks dropped meanwhile may still push finalizers.
    for (auto& entry : pools)
        if (entry && entry->getId() == poolId)
            return entry.get();
    return nullptr;
}

QueueHandle QueueMaster::createQueue(const std::string& label, int32_t kind, int32_t poolIndex)
{
    BackgroundQueue& target = *pools[poolIndex];
    return {target.getId(), target.createQueue(label, kind)};
}

void QueueMaster::push(const QueueHandle& handle, Task* task)
{
    if (!task)
        return;
    if (handle.queueId == mainQueue.getId())
    {
        // Nobody is woken: the main thread's timer pump finds it.
        mainQueue.push(task);
        return;
    }
    BackgroundQueue* target = pool(handle.poolId);
    if (!target || !manager)
    {
        dropTask(task);
        return;
    }
    manager->taskQueued();
    if (!target->push(handle.queueId, task))
    {
        manager->tasksCancelled(1);
        dropTask(task);
        return;
    }
    manager->wakeManager();
}

void QueueMaster::pushBarrier(const QueueHandle& handle, Task* task)
{
    if (!task)
        return;
    BackgroundQueue* target = pool(handle.poolId);
    if (handle.queueId == mainQueue.getId() || !target || handle.queueId == handle.poolId)
    {
        // Barriers belong to created queues only; the task ends here, releasing anyone waiting for it.
        dropTask(task);
        return;
    }
    push(handle, task);
}

void QueueMaster::pushBatch(const QueueHandle& handle, const std::vector<Task*>& tasks)
{
    if (handle.queueId == mainQueue.getId())
    {
        for (Task* task : tasks)
            mainQueue.push(task);
        return;
    }
    BackgroundQueue* target = pool(handle.poolId);
    if (!target || !manager)
    {
        for (Task* task : tasks)
            dropTask(task);
        return;
    }
    for (Task* task : tasks)
    {
        manager->taskQueued();
        if (!target->push(handle.queueId, task))
        {
            manager->tasksCancelled(1);
            dropTask(task);
        }
    }
    manager->wakeManager();
}

void QueueMaster::pushDelayedTask(const QueueHandle& handle, uint64_t delayMs, Task* task)
{
    if (!task)
        return;
    std::shared_ptr<Queue> created;
    if (handle.poolId != handle.queueId)
    {
        if (BackgroundQueue* target = pool(handle.poolId))
            created = target->lookup(handle.queueId);
    }
    const bool heldQueue = created != nullptr;
    // The timer list keeps the function until it fires or is discarded; a discarded one drops its task.
    struct Delayed
    {
        Task* task = nullptr;
        ~Delayed()
        {
            if (task)
                dropTask(task);
        }
    };
    auto delayed = std::make_shared<Delayed>();
    delayed->task = task;
    QueueMaster* master = this;
    const QueueHandle target = handle;
    manager->addTimer(delayMs, [master, target, delayed, created, heldQueue] {
        Task* due = std::exchange(delayed->task, nullptr);
        if (!due)
            return;
        if (heldQueue && created->isReleased())
        {
            dropTask(due);
            return;
        }
        master->push(target, due);
    });
    // A stopping manager ignores timers: the function is gone and the task with it.
}

void QueueMaster::releaseQueue(const QueueHandle& handle)
{
    BackgroundQueue* target = pool(handle.poolId);
    if (!target)
        return;
    if (std::function<void()> deferred = target->releaseQueue(handle.queueId))
    {
        manager->taskQueued();
        deferred();
        manager->wakeManager();
    }
}

void QueueMaster::releaseAndCancel(const QueueHandle& handle)
{
    BackgroundQueue* target = pool(handle.poolId);
    if (!target)
        return;
    int32_t dropped = 0;
    std::function<void()> deferred = target->releaseAndCancel(handle.queueId, dropped);
    manager->tasksCancelled(dropped);
    if (deferred)
    {
        manager->taskQueued();
        deferred();
        manager->wakeManager();
    }
}

int32_t QueueMaster::cancelTasks(const QueueHandle& handle)
{
    BackgroundQueue* target = pool(handle.poolId);
    if (!target)
        return -1;
    const int32_t dropped = target->cancelTasks(handle.queueId);
    manager->tasksCancelled(dropped);
    return dropped;
}

uint64_t QueueMaster::addQueueContextProvider(const QueueHandle& handle,
                                              std::shared_ptr<IQueueContextProvider> provider)
{
    BackgroundQueue* target = pool(handle.poolId);
    if (!target)
        return 0;
    const uint64_t id = providerIds.fetch_add(1) + 1;
    std::shared_ptr<Queue> queue =
        handle.queueId == handle.poolId ? nullptr : target->lookup(handle.queueId);
    if (!queue || queue->isReleased())
        return 0;
    queue->attachProvider(id, std::move(provider), manager->workerSlotCount());
    return id;
}

bool QueueMaster::removeQueueContextProvider(const QueueHandle& handle, uint64_t providerId)
{
    BackgroundQueue* target = pool(handle.poolId);
    if (!target)
        return false;
    std::shared_ptr<Queue> queue = target->lookup(handle.queueId);
    if (!queue || queue->isReleased())
        return false;
    return queue->attachProvider(providerId, nullptr, 0);
}

std::shared_ptr<IQueueContext> QueueMaster::queueContext(uint64_t providerId)
{
    Queue* queue = nullptr;
    const int32_t slot = manager->currentWorker(queue);
    if (!queue)
        return {};
    return queue->context(providerId, slot);
}

bool QueueMaster::pumpMainQueue(uint32_t milliseconds)
{
    const int64_t start = steadyMilliseconds();
    bool ran = false;
    while (Task* task = mainQueue.tryDequeue())
    {
        std::function<void()> completion = runTask(task);
        if (completion)
            completion();
        ran = true;
        if (steadyMilliseconds() - start >= static_cast<int64_t>(milliseconds))
            break;
    }
    return ran;
}

uint64_t QueueMaster::addProcessExitMonitor(uint64_t processId, const QueueHandle& handle, Function function)
{
    IRunLoop* loop = manager->getRunLoop();
    if (!loop)
        return 0;
    QueueMaster* master = this;
    const QueueHandle target = handle;
    return loop->addProcessExitMonitor(processId, [master, target, function] {
        master->push(target, newTask(function, false, true));
    });
}

bool QueueMaster::removeProcessExitMonitor(uint64_t monitorId)
{
    IRunLoop* loop = manager->getRunLoop();
    return loop && loop->removeProcessExitMonitor(monitorId);
}

AsyncIO::Channel::Data* QueueMaster::openChannel(AsyncIO::Channel channel, int mode)
{
    IRunLoop* loop = manager->getRunLoop();
    return loop ? loop->openChannel(channel, mode) : nullptr;
}

bool QueueMaster::closeChannel(AsyncIO::Channel channel)
{
    IRunLoop* loop = manager->getRunLoop();
    return loop && loop->closeChannel(channel);
}

bool QueueMaster::asyncIORead(AsyncIO::Request request, const QueueHandle& handle, AsyncIO::ReadCallback callback)
{
    IRunLoop* loop = manager->getRunLoop();
    if (!loop)
        return false;
    QueueMaster* master = this;
    const QueueHandle target = handle;
    return loop->asyncRead(request, [master, target, callback](const AsyncIO::ReadResponse& response) {
        master->push(target, newTask([callback, response] { callback(response); }, false, true));
    });
}

bool QueueMaster::asyncIOWrite(AsyncIO::Request request, const QueueHandle& handle, AsyncIO::WriteCallback callback)
{
    IRunLoop* loop = manager->getRunLoop();
    if (!loop)
        return false;
    QueueMaster* master = this;
    const QueueHandle target = handle;
    return loop->asyncWrite(request, [master, target, callback](const AsyncIO::WriteResponse& response) {
        master->push(target, newTask([callback, response] { callback(response); }, false, true));
    });
}

bool QueueMaster::hasTasks()
{
    for (auto& entry : pools)
        if (entry && !entry->isEmpty())
            return true;
    return false;
}

bool QueueMaster::hasFirstPoolTasks()
{
    return !pools[0]->isEmpty();
}

Task* QueueMaster::nextTask()
{
    for (auto& entry : pools)
        if (Task* task = entry->nextTask())
            return task;
    return nullptr;
}

} // namespace Morvellan::Dispatcher::Detail
