// Named threads: creation behind a start gate so that the priority is in force before the body runs.
#include "foundation/base/threads/FThread.h"

#include "foundation/base/threads/linux/ThreadScheduling.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace Morvellan::Base::Thread {

namespace {

std::atomic<IThreadObserver*> threadObserver{nullptr};

} // namespace

FThreadBase::FThreadBase(const char* name, int32_t waitForStop)
: name(name)
, waitForStop(waitForStop)
, nameString(name ? name : "")
{
    if (IThreadObserver* observer = threadObserver.load())
        observer->threadCreated(this);
}

FThreadBase::~FThreadBase()
{
    if (IThreadObserver* observer = threadObserver.load())
        observer->threadDestroyed(this);
    if (handle)
    {
        pthread_detach(handle);
        handle = pthread_t{};
    }
}

bool FThreadBase::waitDead(int32_t milliseconds)
{
    if (state.load() == kNotRunning)
        return true;
    if (!handle)
        return true; // already joined
    bool joined;
    if (milliseconds < 0)
        joined = pthread_join(handle, nullptr) == 0;
    else
    {
        timespec deadline;
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += milliseconds / 1000;
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L)
        {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        joined = pthread_timedjoin_np(handle, nullptr, &deadline) == 0;
        // A thread that does not end in time is let go, never cancelled: cancelling could leave its locks
        // held and its objects half-changed.
        if (!joined)
            pthread_detach(handle);
    }
    handle = pthread_t{};
    if (joined && waitForStop)
    {
        while (state.load() != kNotRunning)
            sleep(1);
    }
    return joined;
}

void FThreadBase::cancel()
{
    if (handle)
        pthread_cancel(handle);
}

bool FThreadBase::isCurrentThread() const
{
    return handle && pthread_equal(pthread_self(), handle);
}

bool FThreadBase::setAffinity()
{
    appliedAffinityTag = affinityWanted ? affinityTag : -1;
    return true;
}

void FThreadBase::sleep(int32_t milliseconds)
{
    if (milliseconds < 0)
    {
        for (;;)
            pause();
    }
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
}

void FThreadBase::setThreadObserver(IThreadObserver* observer)
{
    threadObserver.store(observer);
}

FThread::FThread(const char* name, int32_t waitForStop)
: FThreadBase(name, waitForStop)
{
    startGate.init();
}

FThread::~FThread()
{
    startGate.destroy();
}

int32_t FThread::start()
{
    // A second start while a thread is attached would lose that thread's handle and leave it unjoinable.
    if (handle)
        return EBUSY;
    state.store(kStarted);
    startGate.reset();
    pthread_t created{};
    int result = pthread_create(&created, nullptr, &FThread::entry, this);
    if (result != 0)
    {
        state.store(kNotRunning);
        return result;
    }
    handle = created;
    setPriority(priority);
    startGate.signal();
    return 0;
}

bool FThread::setPriority(int32_t level)
{
    priority = level;
    if (!handle)
        return false;
    return applyScheduling(handle, level);
}

void* FThread::entry(void* self)
{
    auto* thread = static_cast<FThread*>(self);
    thread->startGate.wait();
    if (!thread->nameString.isEmpty())
        setCurrentThreadName(thread->nameString.narrowText());
    return reinterpret_cast<void*>(static_cast<intptr_t>(thread->run()));
}

} // namespace Morvellan::Base::Thread
