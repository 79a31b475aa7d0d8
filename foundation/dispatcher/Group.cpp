// Task groups and their registry.
#include "foundation/dispatcher/Group.h"

#include "foundation/dispatcher/QueueMaster.h"
#include "foundation/dispatcher/Task.h"

#include <chrono>
#include <utility>

namespace Morvellan::Dispatcher::Detail {
namespace {

std::atomic<int64_t> nextGroupId{1};

void runWithCompletion(Task* task)
{
    std::function<void()> completion = runTask(task);
    if (completion)
        completion();
}

// Owns a task until it is handed on; a task never handed on is dropped.
struct PendingTask
{
    explicit PendingTask(Task* task) : task(task) {}
    ~PendingTask()
    {
        if (task)
            dropTask(task);
    }
    PendingTask(const PendingTask&) = delete;
    PendingTask& operator=(const PendingTask&) = delete;

    Task* take() { return std::exchange(task, nullptr); }

    Task* task;
};

} // namespace

Group::Group() : id(nextGroupId.fetch_add(1)), sharedMutex(std::make_shared<SharedMutex>())
{
    sharedMutex->mutex = Threading::Mutex::create();
    semaphore = Threading::Semaphore::create(0);
    if (!sharedMutex->mutex || !semaphore)
        throw "Not enough memory!";
    installDefaultFinalizer();
}

Group::~Group()
{
    if (Task* task = finalizer.exchange(nullptr))
        dropTask(task);
}

void Group::installDefaultFinalizer()
{
    // Runs only while someone holds the group (the thread finishing its last task, or a waiter).
    finalizer.store(newTask([this] { doFinalize(); }, false, true));
}

void Group::removeFromRegistry()
{
    if (GroupRegistry* owner = registry.load())
        owner->remove(*this);
}

bool Group::enter(Task* task)
{
    if (released.load())
        return false;
    pending.fetch_add(1);
    task->group = shared_from_this();
    done.store(false);
    return true;
}

void Group::taskDone()
{
    if (pending.fetch_sub(1) - 1 != 0)
        return;
    if (done.load())
    {
        // Idle and finalized again (a task joined while the finalizer was finishing): waiters may go.
        const int32_t waiting = waiters.load();
        if (waiting > 0)
            semaphore->signal(waiting);
        if (released.load())
            removeFromRegistry();
        return;
    }
    if (Task* task = finalizer.exchange(nullptr))
        runWithCompletion(task);
}

void Group::doFinalize()
{
    std::shared_ptr<SharedMutex> keep = sharedMutex;
    Threading::MutexGuard guard(*keep->mutex);
    done.store(true);
    // Every waiter is told, not only the first: each one re-checks the state after it wakes.
    const int32_t waiting = waiters.load();
    if (waiting > 0)
        semaphore->signal(waiting);
    if (released.load() && pending.load() == 0 && registry.load())
    {
        removeFromRegistry();
        return;
    }
    // A finalizer installed meanwhile by setFinalizerTask stays in place.
    if (!finalizer.load())
        installDefaultFinalizer();
}

void Group::setFinalizerTask(QueueMaster& master, const QueueHandle& queue, Function function)
{
    std::shared_ptr<SharedMutex> keep = sharedMutex;
    Threading::MutexGuard guard(*keep->mutex);
    done.store(false);
    if (Task* old = finalizer.exchange(nullptr))
        dropTask(old);

    Task* user = newTask(std::move(function), false, true);
    std::weak_ptr<Group> weak = weak_from_this();
    setCompletion(user, [weak] {
        if (std::shared_ptr<Group> group = weak.lock())
            group->doFinalize();
    });
    auto held = std::make_shared<PendingTask>(user);
    QueueMaster* owner = &master;
    const QueueHandle target = queue;
    Task* pusher = newTask([owner, target, held] { owner->push(target, held->take()); }, false, true);

    if (pending.load() > 0)
    {
        finalizer.store(pusher);
        // The last task may have finished between the test and the store; exactly one thread takes the task.
        if (pending.load() != 0)
            return;
        pusher = finalizer.exchange(nullptr);
        if (!pusher)
            return;
    }
    runWithCompletion(pusher);
}

bool Group::wait(int32_t timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // Held so that a waiter never sees the group go away underneath it.
    std::shared_ptr<Group> self = shared_from_this();
    waiters.fetch_add(1);
    if (!done.load() && pending.load() == 0)
    {
        if (Task* task = finalizer.exchange(nullptr))
            runWithCompletion(task);
    }
    while (!(done.load() && pending.load() == 0))
    {
        int32_t remaining = -1;
        if (timeoutMs >= 0)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
            {
                waiters.fetch_sub(1);
                return false;
            }
            remaining = static_cast<int32_t>(left);
        }
        semaphore->wait(remaining);
    }
    waiters.fetch_sub(1);
    return true;
}

void Group::release()
{
    std::shared_ptr<SharedMutex> keep = sharedMutex;
    Threading::MutexGuard guard(*keep->mutex);
    released.store(true);
    if (pending.load() == 0 && (waiters.load() == 0 || done.load()))
        removeFromRegistry();
}

GroupRegistry::GroupRegistry() : mutex(Threading::Mutex::create())
{
    if (!mutex)
        throw "Not enough memory!";
}

GroupRegistry::~GroupRegistry()
{
    std::map<int64_t, std::shared_ptr<Group>> left;
    {
        Threading::MutexGuard guard(*mutex);
        left.swap(groups);
        for (auto& entry : left)
            entry.second->registry.store(nullptr);
    }
}

std::shared_ptr<Group> GroupRegistry::add()
{
    auto group = std::make_shared<Group>();
    group->registry.store(this);
    Threading::MutexGuard guard(*mutex);
    groups.emplace(group->getId(), group);
    return group;
}

void GroupRegistry::remove(const Group& group)
{
    std::shared_ptr<Group> last;
    Threading::MutexGuard guard(*mutex);
    auto found = groups.find(group.getId());
    if (found == groups.end())
        return;
    // Destroyed, if this was the last reference, after the registry's mutex is released.
    last = std::move(found->second);
    groups.erase(found);
}

size_t GroupRegistry::size()
{
    Threading::MutexGuard guard(*mutex);
    return groups.size();
}

} // namespace Morvellan::Dispatcher::Detail
