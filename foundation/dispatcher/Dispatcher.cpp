// The dispatcher's own operations over its queue master, group registry and shutdown listeners.
#include "foundation/dispatcher/Dispatcher.h"

#include "foundation/dispatcher/Group.h"
#include "foundation/dispatcher/ObjectPool.h"
#include "foundation/dispatcher/QueueMaster.h"
#include "foundation/dispatcher/Task.h"
#include "foundation/thread/ThreadingPrimitives.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace Morvellan::Dispatcher {
namespace Detail {
namespace {

std::shared_ptr<Threading::Semaphore> makeSemaphore()
{
    std::shared_ptr<Threading::Semaphore> semaphore = Threading::Semaphore::create(0);
    if (!semaphore)
        throw "Not enough memory!";
    return semaphore;
}

} // namespace

Dispatcher::Dispatcher(const std::string& label, int32_t workerCount, int32_t overcommitCount)
    : master(std::make_unique<QueueMaster>(label, workerCount, overcommitCount)),
      groups(std::make_unique<GroupRegistry>())
{
    setCurrentTaskPool(&ObjectPool::processPool());
    listenerQueue = new QueueHandle(master->createQueue("ShutdownListenerQueue", kSerialQueue, 2));
}

Dispatcher::~Dispatcher()
{
    if (listenerQueue)
        shutdown();
    master.reset();
    listeners.clear();
    groups.reset();
}

void Dispatcher::async(const QueueHandle* queue, Function function)
{
    if (!queue)
        return;
    master->push(*queue, newTask(std::move(function), false, true));
}

void Dispatcher::async(const QueueHandle* queue, const GroupHandle* group, Function function)
{
    if (!queue || !group)
        return;
    std::shared_ptr<Group> target = group->group.lock();
    if (!target)
        return;
    Task* task = newTask(std::move(function), false, true);
    target->enter(task);
    master->push(*queue, task);
}

void Dispatcher::syncImpl(const QueueHandle& queue, Function function, bool barrier)
{
    if (queue.queueId == master->mainHandle().queueId && master->isMainThread())
    {
        function();
        return;
    }
    std::shared_ptr<Threading::Semaphore> done = makeSemaphore();
    Task* task = newTask(std::move(function), barrier, true);
    // Signalled by the completion, which also runs when the task is dropped: a caller never waits for a task
    // that will not run.
    setCompletion(task, [done] { done->signal(); });
    master->push(queue, task);
    done->wait(-1);
}

void Dispatcher::sync(const QueueHandle* queue, Function function)
{
    if (queue)
        syncImpl(*queue, std::move(function), false);
}

void Dispatcher::after(const QueueHandle* queue, uint32_t milliseconds, Function function)
{
    if (!queue)
        return;
    master->pushDelayedTask(*queue, milliseconds, newTask(std::move(function), false, true));
}

void Dispatcher::barrierAsync(const QueueHandle* queue, Function function)
{
    if (!queue)
        return;
    master->pushBarrier(*queue, newTask(std::move(function), true, true));
}

void Dispatcher::barrierSync(const QueueHandle* queue, Function function)
{
    if (queue)
        syncImpl(*queue, std::move(function), true);
}

uint64_t Dispatcher::applyBatchSize(uint64_t count, int32_t liveWorkers, uint64_t preferred)
{
    if (preferred != 0)
        return preferred;
    // No live worker yet: count as one rather than divide by zero.
    const uint64_t twice = 2 * static_cast<uint64_t>(std::max(liveWorkers, 1));
    return twice < count ? count / twice : 1;
}

void Dispatcher::apply(const QueueHandle* queue, IApplyContextProvider* provider, uint64_t count,
                       ApplyFunction function)
{
    if (!queue || count == 0)
        return;
    if (queue->queueId == master->mainHandle().queueId)
    {
        std::shared_ptr<IApplyContext> context = provider ? provider->createContext(count) : nullptr;
        auto applyOnMainQueue = [&function, &context, count] {
            for (uint64_t index = 0; index < count; ++index)
                function(index, context);
        };
        if (master->isMainThread())
            applyOnMainQueue();
        else
            syncImpl(*queue, applyOnMainQueue, false);
        return;
    }

    const uint64_t batch =
        applyBatchSize(count, master->getManager().liveThreadCount(), provider ? provider->batchSize() : 0);
    const uint64_t batches = (count - 1) / batch + 1;
    auto outstanding = std::make_shared<std::atomic<uint32_t>>(static_cast<uint32_t>(batches));
    std::shared_ptr<Threading::Semaphore> done = makeSemaphore();

    std::vector<Task*> tasks;
    tasks.reserve(batches);
    try
    {
        for (uint64_t k = 0; k < batches; ++k)
        {
            const uint64_t first = k * batch;
            const uint64_t end = k + 1 == batches ? count : first + batch;
            std::shared_ptr<IApplyContext> context = provider ? provider->createContext(end - first) : nullptr;
            Task* task = newTask(
                [&function, context, first, end] {
                    for (uint64_t index = first; index < end; ++index)
                        function(index, context);
                },
                false, false);
            setCompletion(task, [outstanding, done] {
                if (outstanding->fetch_sub(1) == 1)
                    done->signal();
            });
            tasks.push_back(task);
        }
    }
    catch (...)
    {
        for (Task* task : tasks)
        {
            setCompletion(task, nullptr);
            destroyTask(task);
            freeTask(task);
        }
        throw;
    }
    master->pushBatch(*queue, tasks);

    if (master->isWorkerThread())
    {
        while (outstanding->load() > 0 && master->runOneTask())
        {
        }
    }
    done->wait(-1);
    for (Task* task : tasks)
    {
        destroyTask(task);
        freeTask(task);
    }
}

GroupHandle* Dispatcher::createGroup()
{
    return new GroupHandle{groups->add()};
}

void Dispatcher::releaseGroup(GroupHandle* group)
{
    if (!group)
        return;
    if (std::shared_ptr<Group> target = group->group.lock())
        target->release();
    delete group;
}

void Dispatcher::setGroupFinalizerTask(const GroupHandle* group, const QueueHandle* queue, Function function)
{
    if (!group || !queue)
        return;
    if (std::shared_ptr<Group> target = group->group.lock())
        target->setFinalizerTask(*master, *queue, std::move(function));
}

void Dispatcher::waitGroup(const GroupHandle* group)
{
    if (!group)
        return;
    std::shared_ptr<Group> target = group->group.lock();
    if (!target)
        return;
    if (master->isMainThread())
    {
        while (!target->wait(10))
        {
            ObjectPool::processPool().trim();
            master->pumpMainQueue(10);
        }
    }
    else if (master->isWorkerThread())
    {
        // Keeps the pools moving while it waits on them.
        int32_t limit = 0;
        while (!target->wait(limit))
            limit = master->runOneTask() ? 0 : 1;
    }
    else
    {
        target->wait(-1);
    }
}

QueueHandle* Dispatcher::createQueue(const std::string& label, int32_t kind, int32_t poolIndex)
{
    return new QueueHandle(master->createQueue(label, kind, poolIndex));
}

void Dispatcher::releaseQueue(QueueHandle* queue)
{
    if (!queue)
        return;
    master->releaseQueue(*queue);
    delete queue;
}

bool Dispatcher::cancelTasks(const QueueHandle* queue)
{
    return queue && master->cancelTasks(*queue) >= 0;
}

void Dispatcher::releaseQueueHandle(QueueHandle* queue)
{
    if (!queue)
        return;
    master->releaseAndCancel(*queue);
    delete queue;
}

uint64_t Dispatcher::addQueueContextProvider(const QueueHandle* queue,
                                             std::shared_ptr<IQueueContextProvider> provider)
{
    return queue ? master->addQueueContextProvider(*queue, std::move(provider)) : 0;
}

bool Dispatcher::removeQueueContextProvider(const QueueHandle* queue, uint64_t providerId)
{
    return queue && master->removeQueueContextProvider(*queue, providerId);
}

std::shared_ptr<IQueueContext> Dispatcher::queueContext(uint64_t providerId)
{
    return master->queueContext(providerId);
}

const QueueHandle* Dispatcher::mainQueue()
{
    return &master->mainHandle();
}

const QueueHandle* Dispatcher::globalQueue(int32_t index)
{
    return &master->globalHandle(index);
}

uint64_t Dispatcher::addProcessExitMonitor(uint64_t processId, const QueueHandle* queue, Function function)
{
    return queue ? master->addProcessExitMonitor(processId, *queue, std::move(function)) : 0;
}

bool Dispatcher::removeProcessExitMonitor(uint64_t monitorId)
{
    return monitorId != 0 && master->removeProcessExitMonitor(monitorId);
}

AsyncIO::Channel::Data* Dispatcher::openChannel(AsyncIO::Channel channel, int mode)
{
    return master->openChannel(channel, mode);
}

bool Dispatcher::closeChannel(AsyncIO::Channel channel)
{
    return master->closeChannel(channel);
}

bool Dispatcher::asyncIORead(AsyncIO::Request request, const QueueHandle* queue, AsyncIO::ReadCallback callback)
{
    return queue && master->asyncIORead(request, *queue, std::move(callback));
}

bool Dispatcher::asyncIOWrite(AsyncIO::Request request, const QueueHandle* queue, AsyncIO::WriteCallback callback)
{
    return queue && master->asyncIOWrite(request, *queue, std::move(callback));
}

void Dispatcher::registerShutdownListener(IShutdownListener* listener)
{
    if (!listener || !listenerQueue)
        return;
    syncImpl(*listenerQueue, [this, listener] { listeners.push_back(listener); }, false);
}

void Dispatcher::unregisterShutdownListener(IShutdownListener* listener)
{
    if (!listener || !listenerQueue)
        return;
    bool found = false;
    syncImpl(
        *listenerQueue,
        [this, listener, &found] {
            auto entry = std::find(listeners.begin(), listeners.end(), listener);
            if (entry == listeners.end())
                return;
            listeners.erase(entry);
            found = true;
        },
        false);
    if (found)
        listener->onShutdown([this] { runIdle(); });
}

void Dispatcher::runIdle()
{
    if (master->isMainThread())
        runMainQueue(10);
}

bool Dispatcher::runMainQueue(uint32_t milliseconds)
{
    if (!master->isMainThread())
        return false;
    ObjectPool::processPool().trim();
    return master->pumpMainQueue(milliseconds);
}

void Dispatcher::shutdown()
{
    if (!listenerQueue)
        return;
    syncImpl(*listenerQueue, [] {}, false);
    master->releaseAndCancel(*listenerQueue);
    delete listenerQueue;
    listenerQueue = nullptr;
    for (auto entry = listeners.rbegin(); entry != listeners.rend(); ++entry)
        (*entry)->onShutdown([this] { runIdle(); });
    listeners.clear();
}

} // namespace Detail

std::shared_ptr<IDispatcherMain> createDispatcher(const std::string& label, int32_t workerCount,
                                                  int32_t overcommitCount, bool install)
{
    if (workerCount == 0)
    {
        const long reported = sysconf(_SC_NPROCESSORS_ONLN);
        workerCount = reported > 0 ? static_cast<int32_t>(reported) : 4;
    }
    auto dispatcher = std::make_shared<Detail::Dispatcher>(label, workerCount, overcommitCount);
    if (install)
        globalDispatcher() = dispatcher;
    return dispatcher;
}

std::shared_ptr<IDispatcherMain>& globalDispatcher()
{
    static std::shared_ptr<IDispatcherMain> instance;
    return instance;
}

void shutdownGlobalDispatcher()
{
    std::shared_ptr<IDispatcherMain>& instance = globalDispatcher();
    if (instance)
        static_cast<Detail::Dispatcher*>(instance.get())->shutdown();
    instance.reset();
}

} // namespace Morvellan::Dispatcher
