// Task groups: a pending count, a finalizer task run when it falls to zero, waiting for that moment, and the
// dispatcher's registry that keeps groups alive while they are in use.
#pragma once

#include "foundation/dispatcher/IDispatcherMain.h"
#include "foundation/thread/ThreadingPrimitives.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace Morvellan::Dispatcher::Detail {

struct Task;
class QueueMaster;
class GroupRegistry;

class Group : public std::enable_shared_from_this<Group>
{
public:
    // Outlives the group while one of its operations removes the group from the registry.
    struct SharedMutex
    {
        std::unique_ptr<Threading::Mutex> mutex;
    };

    Group();
    // A finalizer still installed is destroyed: its completion runs, its body does not.
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // False for a released group: the task then runs outside it.
    bool enter(Task* task);
    void taskDone();
    void doFinalize();
    void setFinalizerTask(QueueMaster& master, const QueueHandle& queue, Function function);
    // timeoutMs -1 waits without limit. True once the group has no pending task and its finalizer has run. Any
    // number of threads may wait at once.
    bool wait(int32_t timeoutMs);
    void release();

    int64_t getId() const { return id; }
    int32_t pendingCount() const { return pending.load(); }
    bool isReleased() const { return released.load(); }

private:
    friend class GroupRegistry;

    void installDefaultFinalizer();
    void removeFromRegistry();

    const int64_t id;
    std::atomic<bool> released{false};
    std::atomic<bool> done{false};
    std::atomic<int32_t> waiters{0};
    std::atomic<int32_t> pending{0};
    std::shared_ptr<SharedMutex> sharedMutex;
    std::unique_ptr<Threading::Semaphore> semaphore;
    std::atomic<Task*> finalizer{nullptr};
    std::atomic<GroupRegistry*> registry{nullptr};
};

class GroupRegistry
{
public:
    // Throws "Not enough memory!" when its mutex cannot be made.
    GroupRegistry();
    ~GroupRegistry();

    std::shared_ptr<Group> add();
    void remove(const Group& group);
    size_t size();

private:
    std::unique_ptr<Threading::Mutex> mutex;
    std::map<int64_t, std::shared_ptr<Group>> groups;
};

} // namespace Morvellan::Dispatcher::Detail
