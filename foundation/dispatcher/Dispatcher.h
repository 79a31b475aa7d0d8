// The dispatcher behind IDispatcherMain: handles, synchronous calls, parallel apply, group waiting, shutdown
// listeners and the main-queue pump.
#pragma once

#include "foundation/dispatcher/IDispatcherMain.h"

#include <memory>
#include <string>
#include <vector>

namespace Morvellan::Dispatcher::Detail {

class QueueMaster;
class GroupRegistry;

class Dispatcher final : public IDispatcherMain
{
public:
    // The thread that builds it is the main thread. Starts the worker threads.
    Dispatcher(const std::string& label, int32_t workerCount, int32_t overcommitCount);
    ~Dispatcher() override;

    void async(const QueueHandle* queue, Function function) override;
    void async(const QueueHandle* queue, const GroupHandle* group, Function function) override;
    void sync(const QueueHandle* queue, Function function) override;
    void after(const QueueHandle* queue, uint32_t milliseconds, Function function) override;
    void barrierAsync(const QueueHandle* queue, Function function) override;
    void barrierSync(const QueueHandle* queue, Function function) override;
    void apply(const QueueHandle* queue, IApplyContextProvider* provider, uint64_t count,
               ApplyFunction function) override;
    GroupHandle* createGroup() override;
    void releaseGroup(GroupHandle* group) override;
    void setGroupFinalizerTask(const GroupHandle* group, const QueueHandle* queue, Function function) override;
    void waitGroup(const GroupHandle* group) override;
    QueueHandle* createQueue(const std::string& label, int32_t kind, int32_t poolIndex) override;
    void releaseQueue(QueueHandle* queue) override;
    bool cancelTasks(const QueueHandle* queue) override;
    void releaseQueueHandle(QueueHandle* queue) override;
    uint64_t addQueueContextProvider(const QueueHandle* queue,
                                     std::shared_ptr<IQueueContextProvider> provider) override;
    bool removeQueueContextProvider(const QueueHandle* queue, uint64_t providerId) override;
    std::shared_ptr<IQueueContext> queueContext(uint64_t providerId) override;
    const QueueHandle* mainQueue() override;
    const QueueHandle* globalQueue(int32_t index) override;
    uint64_t addProcessExitMonitor(uint64_t processId, const QueueHandle* queue, Function function) override;
    bool removeProcessExitMonitor(uint64_t monitorId) override;
    AsyncIO::Channel::Data* openChannel(AsyncIO::Channel channel, int mode) override;
    bool closeChannel(AsyncIO::Channel channel) override;
    bool asyncIORead(AsyncIO::Request request, const QueueHandle* queue, AsyncIO::ReadCallback callback) override;
    bool asyncIOWrite(AsyncIO::Request request, const QueueHandle* queue, AsyncIO::WriteCallback callback) override;
    void registerShutdownListener(IShutdownListener* listener) override;
    void unregisterShutdownListener(IShutdownListener* listener) override;
    bool runMainQueue(uint32_t milliseconds) override;

    // Tells every listener, last registered first, after earlier (un)registrations took effect.
    void shutdown();

    QueueMaster& getQueueMaster() { return *master; }
    GroupRegistry& getGroupRegistry() { return *groups; }

    // Batches apply makes for count indices with the given number of live workers and preferred batch size.
    static uint64_t applyBatchSize(uint64_t count, int32_t liveWorkers, uint64_t preferred);

private:
    void syncImpl(const QueueHandle& queue, Function function, bool barrier);
    void runIdle();

    std::unique_ptr<QueueMaster> master;
    std::unique_ptr<GroupRegistry> groups;
    std::vector<IShutdownListener*> listeners;
    QueueHandle* listenerQueue = nullptr;
};

} // namespace Morvellan::Dispatcher::Detail
