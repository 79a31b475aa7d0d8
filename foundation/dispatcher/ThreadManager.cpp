// Worker threads, their gates and overcommit, and the manager thread's loop over the run loop and the timer list.
#include "foundation/dispatcher/ThreadManager.h"

#include "foundation/dispatcher/Task.h"

#include <algorithm>
#include <chrono>

namespace Morvellan::Dispatcher::Detail {
namespace {

constexpr int32_t kMainThread = -1;
constexpr int32_t kUnknownThread = -2;

// -1 on a thread that built a manager, a worker id on a worker, -2 elsewhere.
thread_local int32_t threadIdentity = kUnknownThread;
thread_local ThreadManager::WorkerRecord* currentRecord = nullptr;

std::atomic<int32_t> nextWorkerId{1};
std::atomic<int32_t> managerCount{0};

} // namespace

int64_t steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct ThreadManager::WorkerRecord
{
    std::unique_ptr<Threading::Thread> thread;
    ThreadPoolBarrier* gate = nullptr;
    std::string name;
    std::atomic<int64_t> overcommitStamp{0};
    // Start of the outermost task it runs; 0 while idle.
    std::atomic<int64_t> busySince{0};
    int32_t workerId = 0;
    int32_t memberBit = 0;
    std::atomic<Queue*> currentQueue{nullptr};
};

struct ThreadManager::WorkerBody final : Threading::IRunnable
{
    WorkerBody(ThreadManager* manager, WorkerRecord* record) : manager(manager), record(record) {}
    void run() override { manager->workerLoop(record); }
    ThreadManager* manager;
    WorkerRecord* record;
};

struct ThreadManager::ManagerBody final : Threading::IRunnable
{
    explicit ManagerBody(ThreadManager* manager) : manager(manager) {}
    void run() override { manager->managerLoop(); }
    ThreadManager* manager;
};

ThreadManager::ThreadManager(const std::string& label, int32_t workerCount, int32_t overcommitLimit)
    : label(label), ordinaryCount(std::max(workerCount, 0)), overcommitLimit(std::max(overcommitLimit, 0))
{
    if (this->label.empty() || this->label.back() != '.')
        this->label += '.';
    instanceNumber = managerCount.fetch_add(1) + 1;
    threadIdentity = kMainThread;
    timerMutex = Threading::Mutex::create();
    recordMutex = Threading::Mutex::create();
    if (!timerMutex || !recordMutex)
        throw "Not enough memory!";
    const int32_t slots = workerSlotCount();
    workerSlots.reset(new std::atomic<int32_t>[static_cast<size_t>(slots > 0 ? slots : 1)]);
    for (int32_t i = 0; i < slots; ++i)
        workerSlots[i].store(kUnknownThread);
}

ThreadManager::~ThreadManager()
{
    stop();
    managerCount.fetch_sub(1);
}

void ThreadManager::start(ITaskProvider* taskProvider)
{
    if (ordinaryCount == 0 || runLoop)
        return;
    runLoop = createRunLoop();
    if (!runLoop)
        return;
    ordinaryGate.reset();
    overcommitGate.reset();
    ordinaryGate.close();
    overcommitGate.close();
    stopping.store(false);
    provider = taskProvider;
    for (int32_t i = 0; i < workerSlotCount(); ++i)
        workerSlots[i].store(kUnknownThread);
    for (int32_t i = 0; i < ordinaryCount; ++i)
        createThreadStorage(ordinaryGate, "");

    managerThread = Threading::Thread::create(label + "manager", std::make_unique<ManagerBody>(this));
    if (managerThread)
    {
        managerThread->setPriority(0);
        managerThread->start();
    }
}

ThreadManager::WorkerRecord* ThreadManager::createThreadStorage(ThreadPoolBarrier& gate, const char* prefix)
{
    int32_t slot = -1;
    for (int32_t i = 0; i < workerSlotCount() && slot < 0; ++i)
    {
        int32_t free = kUnknownThread;
        if (workerSlots[i].load() == free && workerSlots[i].compare_exchange_strong(free, 0))
            slot = i;
    }
    if (slot < 0)
        return nullptr;
    const int32_t workerId = nextWorkerId.fetch_add(1);
    workerSlots[slot].store(workerId);

    auto record = std::make_unique<WorkerRecord>();
    record->name = label + prefix + std::to_string(slot);
    record->gate = &gate;
    record->workerId = workerId;
    record->thread = Threading::Thread::create(record->name, std::make_unique<WorkerBody>(this, record.get()));
    if (!record->thread)
        return nullptr; // the slot stays taken: the dispatcher runs with one worker less
    // A member bit only for a thread that exists, so that "all members working" stays reachable.
    record->memberBit = gate.addMember();
    record->thread->setAffinity(slot);
    record->thread->setPriority(0);
    WorkerRecord* result = record.get();
    {
        Threading::MutexGuard guard(*recordMutex);
        records.push_back(std::move(record));
    }
    result->thread->start();
    return result;
}

void ThreadManager::workerLoop(WorkerRecord* record)
{
    liveThreads.fetch_add(1);
    threadIdentity = record->workerId;
    currentRecord = record;
    ThreadPoolBarrier& gate = *record->gate;
    // A new worker looks for work before it first waits: an overcommit worker is made because work is waiting,
    // and the manager opens the gate for it at once, possibly before the thread has reached the gate.
    bool passed = gate.enter(record->memberBit);
    while (passed)
    {
        // While tasks come, the gate is not touched. A gate that stops while the worker passes it sends the
        // worker straight back to the gate, which then lets it go for good.
        while (!gate.isStopping() && !stopping.load())
        {
            if (!runNextTask(record))
                break;
        }
        passed = gate.arrive(record->memberBit);
    }
    currentRecord = nullptr;
    liveThreads.fetch_sub(1);
}

bool ThreadManager::runNextTask(WorkerRecord* record)
{
    Task* task = provider->nextTask();
    if (!task)
        return false;
    bool stamped = false;
    if (record->busySince.load() == 0)
    {
        // A task that runs nested tasks keeps its own start time.
        record->busySince.store(steadyMilliseconds());
        stamped = true;
    }
    const bool barrier = task->barrier;
    Queue* saved = record->currentQueue.exchange(task->queue);
    std::function<void()> completion = runTask(task);
    if (completion)
        completion();
    record->currentQueue.store(saved);
    queuedTasks.fetch_sub(1);
    if (stamped)
        record->busySince.store(0);
    // The end of a barrier may have freed tasks waiting behind it.
    bool waiting = true;
    if (barrier && needsWake.compare_exchange_strong(waiting, false))
        runLoop->wakeUp();
    return true;
}

bool ThreadManager::runOneTask()
{
    if (!isWorkerThread() || stopping.load() || !currentRecord)
        return false;
    return runNextTask(currentRecord);
}

void ThreadManager::wakeManager()
{
    bool waiting = true;
    if (needsWake.compare_exchange_strong(waiting, false) && runLoop)
        runLoop->wakeUp();
}

void ThreadManager::addTimer(uint64_t delayMs, std::function<void()> function)
{
    if (stopping.load())
        return;
    {
        Threading::MutexGuard guard(*timerMutex);
        timers.emplace(steadyMilliseconds() + static_cast<int64_t>(delayMs), std::move(function));
        timerCount.fetch_add(1);
    }
    if (runLoop)
        runLoop->wakeUp();
}

bool ThreadManager::isMainThread() const
{
    return threadIdentity == kMainThread;
}

bool ThreadManager::isWorkerThread() const
{
    const int32_t identity = threadIdentity;
    if (identity <= 0)
        return false;
    for (int32_t i = 0; i < workerSlotCount(); ++i)
        if (workerSlots[i].load() == identity)
            return true;
    return false;
}

int32_t ThreadManager::currentWorker(Queue*& queue) const
{
    queue = nullptr;
    const int32_t identity = threadIdentity;
    if (identity <= 0)
        return 0;
    for (int32_t i = 0; i < workerSlotCount(); ++i)
    {
        if (workerSlots[i].load() == identity)
        {
            if (currentRecord)
                queue = currentRecord->currentQueue.load();
            return i;
        }
    }
    return 0;
}

void ThreadManager::fireDueTimers(int64_t now)
{
    Threading::MutexGuard guard(*timerMutex);
    auto end = timers.upper_bound(now);
    for (auto entry = timers.begin(); entry != end; ++entry)
    {
        timerCount.fetch_sub(1);
        entry->second();
    }
    timers.erase(timers.begin(), end);
}

void ThreadManager::fireAllTimers()
{
    Threading::MutexGuard guard(*timerMutex);
    for (auto& entry : timers)
    {
        timerCount.fetch_sub(1);
        entry.second();
    }
    timers.clear();
}

bool ThreadManager::startOvercommit(int64_t now)
{
    {
        Threading::MutexGuard guard(*recordMutex);
        const size_t ordinary = std::min(records.size(), static_cast<size_t>(ordinaryCount));
        if (ordinary == 0 && ordinaryCount != 0)
            return false;
        for (size_t i = 0; i < ordinary; ++i)
        {
            const int64_t since = records[i]->busySince.load();
            if (since == 0 || now - since <= kStallTime)
                return false;
        }
    }
    if (!provider->hasFirstPoolTasks())
        return false;
    overcommitActive.store(true);
    const int32_t live = liveThreads.load();
    if (live > 0 && live < ordinaryCount + overcommitLimit)
        createThreadStorage(overcommitGate, "overcommit.");
    {
        Threading::MutexGuard guard(*recordMutex);
        for (size_t i = static_cast<size_t>(ordinaryCount); i < records.size(); ++i)
            records[i]->overcommitStamp.store(now);
    }
    overcommitGate.open();
    return true;
}

void ThreadManager::managerLoop()
{
    int64_t limit = -1;
    for (;;)
    {
        if (stopping.load())
            break;
        needsWake.store(true);
        const int32_t result = runLoop->run(limit < 0 ? IRunLoop::kWaitForever : static_cast<uint64_t>(limit));
        if (stopping.load())
            break;
        needsWake.store(false);
        const int64_t now = steadyMilliseconds();

        if (timerCount.load() > 0)
            fireDueTimers(now);

        const ThreadPoolBarrier::State ordinary = ordinaryGate.state();
        const ThreadPoolBarrier::State overcommit = overcommitGate.state();

        if (result == IRunLoop::kTimedOut && ordinary == ThreadPoolBarrier::kAllWorking &&
            overcommit != ThreadPoolBarrier::kAllWorking && startOvercommit(now))
        {
            limit = kOvercommitHoldTime;
            continue;
        }

        if (overcommitActive.load())
        {
            Threading::MutexGuard guard(*recordMutex);
            bool held = true;
            for (size_t i = static_cast<size_t>(ordinaryCount); i < records.size(); ++i)
                if (now - records[i]->overcommitStamp.load() < kOvercommitHoldTime)
                    held = false;
            if (held)
            {
                const size_t ordinaryRecords = std::min(records.size(), static_cast<size_t>(ordinaryCount));
                size_t stalled = 0;
                for (; stalled < ordinaryRecords; ++stalled)
                {
                    const int64_t since = records[stalled]->busySince.load();
                    if (since == 0 || now - since <= kStallTime)
                        break;
                }
                if (stalled < ordinaryRecords)
                    overcommitActive.store(false);
            }
        }

        if (ordinary == ThreadPoolBarrier::kAllWorking)
        {
            limit = kPollInterval;
            continue;
        }

        needsWake.store(true);
        if (queuedTasks.load() > 0)
        {
            ordinaryGate.open();
            if (overcommitActive.load())
                overcommitGate.open();
            limit = kPollInterval;
            continue;
        }

        if (timerCount.load() > 0)
        {
            Threading::MutexGuard guard(*timerMutex);
            limit = kPollInterval;
            if (!timers.empty())
                limit = std::clamp<int64_t>(timers.begin()->first - now, 0, kPollInterval);
        }
        else
        {
            limit = ordinary == ThreadPoolBarrier::kSomeWorking ? kOvercommitHoldTime : -1;
        }
    }

    ordinaryGate.stop();
    overcommitGate.stop();
    std::vector<std::unique_ptr<WorkerRecord>> ended;
    {
        Threading::MutexGuard guard(*recordMutex);
        ended.swap(records);
    }
    for (auto& record : ended)
        record->thread->join();
    ended.clear();
    for (int32_t i = 0; i < workerSlotCount(); ++i)
        workerSlots[i].store(kUnknownThread);
    Threading::MutexGuard guard(*timerMutex);
    timers.clear();
    timerCount.store(0);
}

void ThreadManager::stop()
{
    if (!runLoop)
        return;
    if (managerThread)
    {
        for (int32_t round = 0; round < 6; ++round)
        {
            fireAllTimers();
            // Without a live worker nothing would ever empty the pools.
            while (provider->hasTasks() && liveThreads.load() > 0)
            {
                runLoop->wakeUp();
                Threading::sleep(10);
            }
            while (ordinaryGate.anyRunning() || overcommitGate.anyRunning())
                Threading::sleep(10);
            if (timerCount.load() == 0)
                break;
        }
    }
    stopping.store(true);
    runLoop->wakeUp();
    if (managerThread)
    {
        managerThread->join();
        managerThread.reset();
    }
    else
    {
        // Without a manager thread the workers still wait at their gates.
        ordinaryGate.stop();
        overcommitGate.stop();
        for (auto& record : records)
            record->thread->join();
        records.clear();
    }
    {
        Threading::MutexGuard guard(*timerMutex);
        timers.clear();
        timerCount.store(0);
    }
    runLoop.reset();
}

std::vector<std::string> ThreadManager::workerNames() const
{
    Threading::MutexGuard guard(*recordMutex);
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back(record->name);
    return names;
}

std::string ThreadManager::managerThreadName() const
{
    return label + "manager";
}

int32_t ThreadManager::overcommitWorkerCount() const
{
    Threading::MutexGuard guard(*recordMutex);
    return static_cast<int32_t>(records.size()) > ordinaryCount ? static_cast<int32_t>(records.size()) - ordinaryCount
                                                                 : 0;
}

} // namespace Morvellan::Dispatcher::Detail
