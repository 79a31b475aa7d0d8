// Thread kit primitives over the foundation semaphores, POSIX mutexes and the monotonic clock.
#include "foundation/thread/ThreadingPrimitives.h"

#include "foundation/thread/linux/CurrentThreadScheduling.h"

#include <ctime>
#include <new>

namespace Morvellan::Threading {

std::unique_ptr<Semaphore> Semaphore::create(int32_t count)
{
    std::unique_ptr<Semaphore> result(new (std::nothrow) Semaphore);
    if (!result)
        return nullptr;
    Base::Thread::createSemaphore(result->semaphore, count < 0 ? 0u : static_cast<uint32_t>(count));
    if (!result->semaphore)
        return nullptr;
    return result;
}

Semaphore::~Semaphore()
{
    Base::Thread::destroySemaphore(semaphore);
}

bool Semaphore::wait(int32_t timeoutMs)
{
    return Base::Thread::waitSemaphore(semaphore, timeoutMs < 0 ? -1 : timeoutMs);
}

void Semaphore::signal(int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        Base::Thread::signalSemaphore(semaphore, 1);
}

std::unique_ptr<Mutex> Mutex::create()
{
    std::unique_ptr<Mutex> result(new (std::nothrow) Mutex);
    if (!result)
        return nullptr;
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return nullptr;
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int status = pthread_mutex_init(&result->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (status != 0)
        return nullptr;
    result->made = true;
    return result;
}

Mutex::~Mutex()
{
    if (made)
        pthread_mutex_destroy(&mutex);
}

void Mutex::lock()
{
    pthread_mutex_lock(&mutex);
}

void Mutex::unlock()
{
    pthread_mutex_unlock(&mutex);
}

void sleep(int32_t milliseconds)
{
    if (milliseconds == 0)
        return;
    // A process-wide semaphore that nobody signals: the wait is a plain timed sleep. Never destroyed, so that
    // threads still sleeping at exit do not wait on a freed semaphore.
    static Semaphore* const never = Semaphore::create(0).release();
    if (never)
        never->wait(milliseconds < 0 ? -1 : milliseconds);
}

int64_t nowNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

ThreadId currentThreadId()
{
    return static_cast<ThreadId>(Thread::Platform::currentKernelThreadId());
}

bool isCurrentThread(ThreadId id)
{
    return id == currentThreadId();
}

} // namespace Morvellan::Threading
