// Thread kit threads: parked on a gate until start, so a thread exists before it runs (and can be given a priority).
#include "foundation/thread/ThreadingThread.h"

#include "foundation/base/threads/linux/ThreadScheduling.h"
#include "foundation/thread/ThreadingPrimitives.h"
#include "foundation/thread/linux/CurrentThreadScheduling.h"

#include <atomic>
#include <cerrno>
#include <sched.h>
#include <string>

namespace Morvellan::Threading {

// Owned jointly by the thread object and the running thread, so neither outlives what the other still uses.
struct Thread::Shared
{
    std::string name;
    std::unique_ptr<IRunnable> runnable;
    std::unique_ptr<Semaphore> created;
    std::unique_ptr<Semaphore> gate;
    Semaphore* startSemaphore = nullptr;
    std::atomic<bool> abandoned{false};
    pid_t threadId = 0;
};

std::unique_ptr<Thread> Thread::create(std::string_view name, std::unique_ptr<IRunnable> runnable)
{
    auto shared = std::make_shared<Shared>();
    shared->name = std::string(name);
    shared->runnable = std::move(runnable);
    shared->created = Semaphore::create(0);
    shared->gate = Semaphore::create(0);
    if (!shared->created || !shared->gate)
        return nullptr;

    std::unique_ptr<Thread> thread(new Thread);
    thread->shared = shared;
    auto* ticket = new std::shared_ptr<Shared>(shared);
    if (pthread_create(&thread->handle, nullptr, &Thread::entry, ticket) != 0)
    {
        delete ticket;
        return nullptr;
    }
    thread->hasHandle = true;
    // Parked at the gate, with its kernel id known.
    shared->created->wait(-1);
    return thread;
}

Thread::~Thread()
{
    if (!hasHandle)
        return;
    if (!started)
    {
        shared->abandoned.store(true);
        shared->gate->signal();
    }
    pthread_detach(handle);
}

bool Thread::start()
{
    if (!hasHandle || started)
        return false;
    auto startSemaphore = Semaphore::create(0);
    if (!startSemaphore)
        return false;
    started = true;
    // The runnable may destroy this object as soon as it runs: touch only local state after the wait.
    std::shared_ptr<Shared> keep = shared;
    keep->startSemaphore = startSemaphore.get();
    keep->gate->signal();
    startSemaphore->wait(-1);
    keep->startSemaphore = nullptr;
    return true;
}

void Thread::join()
{
    if (!hasHandle || !started)
        return;
    pthread_join(handle, nullptr);
    hasHandle = false;
}

int Thread::setPriority(int32_t kind)
{
    if (!hasHandle)
        return ESRCH;
    ::Morvellan::Thread::SchedulingPair pair{SCHED_OTHER, 31};
    if (::Morvellan::Thread::Platform::getThreadScheduling(handle, shared->threadId, pair) != 0 || pair.priority < 0)
        pair = {SCHED_OTHER, 31};
    switch (kind)
    {
    case 0: pair.priority = 15; break;
    case 1: pair.priority = 31; break;
    case 2: pair = {SCHED_RR, 35}; break;
    default: return 0;
    }
    return ::Morvellan::Thread::Platform::setThreadScheduling(handle, shared->threadId, pair);
}

int Thread::setAffinity(int32_t tag)
{
    affinityTag = tag + 1;
    return 0;
}

void* Thread::entry(void* ticket)
{
    std::shared_ptr<Shared> shared = std::move(*static_cast<std::shared_ptr<Shared>*>(ticket));
    delete static_cast<std::shared_ptr<Shared>*>(ticket);
    shared->threadId = ::Morvellan::Thread::Platform::currentKernelThreadId();
    shared->created->signal();
    shared->gate->wait(-1);
    if (shared->abandoned.load())
        return nullptr;
    Base::Thread::setCurrentThreadName(shared->name.c_str());
    shared->startSemaphore->signal();
    if (shared->runnable)
        shared->runnable->run();
    return nullptr;
}

} // namespace Morvellan::Threading
