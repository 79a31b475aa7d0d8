// Semaphores on a mutex and a monotonic-clock condition. Signal-all releases exactly the threads waiting at that moment.
#include "foundation/base/threads/Semaphore.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <pthread.h>

namespace Morvellan::Base::Thread {

struct SemaphoreState
{
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    uint32_t count = 0;       // permits kept while nobody waits
    uint32_t waiting = 0;     // waiters not yet released
    uint32_t wakeTokens = 0;  // single signals handed to current waiters
    uint64_t generation = 0;  // advanced by signal-all; releases every waiter of an older generation
};

namespace {

timespec deadlineAfter(int32_t milliseconds)
{
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

// milliseconds < 0: no limit.
bool acquire(SemaphoreState* s, int32_t milliseconds)
{
    pthread_mutex_lock(&s->mutex);
    if (s->count > 0)
    {
        --s->count;
        pthread_mutex_unlock(&s->mutex);
        return true;
    }
    if (milliseconds == 0)
    {
        pthread_mutex_unlock(&s->mutex);
        return false;
    }
    const uint64_t myGeneration = s->generation;
    ++s->waiting;
    const timespec deadline = milliseconds > 0 ? deadlineAfter(milliseconds) : timespec{};
    bool acquired = false;
    for (;;)
    {
        if (s->generation != myGeneration)
        {
            acquired = true; // signal-all already took this waiter off the count
            break;
        }
        if (s->wakeTokens > 0)
        {
            --s->wakeTokens;
            --s->waiting;
            acquired = true;
            break;
        }
        if (milliseconds < 0)
        {
            pthread_cond_wait(&s->condition, &s->mutex);
        }
        else if (pthread_cond_clockwait(&s->condition, &s->mutex, CLOCK_MONOTONIC, &deadline) == ETIMEDOUT)
        {
            if (s->generation != myGeneration)
                acquired = true;
            else if (s->wakeTokens > 0)
            {
                --s->wakeTokens;
                --s->waiting;
                acquired = true;
            }
            else
                --s->waiting;
            break;
        }
    }
    pthread_mutex_unlock(&s->mutex);
    return acquired;
}

void release(SemaphoreState* s)
{
    pthread_mutex_lock(&s->mutex);
    if (s->waiting > s->wakeTokens)
    {
        ++s->wakeTokens;
        pthread_cond_broadcast(&s->condition);
    }
    else
        ++s->count;
    pthread_mutex_unlock(&s->mutex);
}

void releaseAll(SemaphoreState* s)
{
    pthread_mutex_lock(&s->mutex);
    if (s->waiting > 0)
    {
        ++s->generation;
        s->waiting = 0;
        s->wakeTokens = 0;
        pthread_cond_broadcast(&s->condition);
    }
    pthread_mutex_unlock(&s->mutex);
}

} // namespace

int32_t createSemaphore(Semaphore& out, uint32_t initialCount, const char* /*label*/)
{
    out = nullptr;
    auto* s = new (std::nothrow) SemaphoreState;
    if (!s)
        return ENOMEM;
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    int result = pthread_cond_init(&s->condition, &attributes);
    pthread_condattr_destroy(&attributes);
    if (result != 0)
    {
        delete s;
        return result;
    }
    result = pthread_mutex_init(&s->mutex, nullptr);
    if (result != 0)
    {
        pthread_cond_destroy(&s->condition);
        delete s;
        return result;
    }
    s->count = initialCount;
    out = s;
    return 0;
}

void destroySemaphore(Semaphore semaphore)
{
    if (!semaphore)
        return;
    pthread_cond_destroy(&semaphore->condition);
    pthread_mutex_destroy(&semaphore->mutex);
    delete semaphore;
}

bool isValid(Semaphore semaphore)
{
    return semaphore != nullptr;
}

void waitSemaphore(Semaphore semaphore)
{
    if (semaphore)
        acquire(semaphore, -1);
}

void waitSemaphoreForever(Semaphore semaphore)
{
    waitSemaphore(semaphore);
}

bool waitSemaphore(Semaphore semaphore, int32_t milliseconds)
{
    if (!semaphore)
        return false;
    return acquire(semaphore, milliseconds < 0 ? -1 : milliseconds);
}

void waitAndSignal(Semaphore waitOn, Semaphore signalOn)
{
    if (!waitOn)
    {
        signalSemaphore(signalOn, 1);
        return;
    }
    // The caller counts as a waiter of waitOn before signalOn is signalled: a thread let through by that signal
    // finds it waiting, so its signal-all cannot be lost (the barriers rely on this).
    pthread_mutex_lock(&waitOn->mutex);
    if (waitOn->count > 0)
    {
        --waitOn->count;
        pthread_mutex_unlock(&waitOn->mutex);
        signalSemaphore(signalOn, 1);
        return;
    }
    const uint64_t myGeneration = waitOn->generation;
    ++waitOn->waiting;
    pthread_mutex_unlock(&waitOn->mutex);

    signalSemaphore(signalOn, 1);

    pthread_mutex_lock(&waitOn->mutex);
    for (;;)
    {
        if (waitOn->generation != myGeneration)
            break;
        if (waitOn->wakeTokens > 0)
        {
            --waitOn->wakeTokens;
            --waitOn->waiting;
            break;
        }
        pthread_cond_wait(&waitOn->condition, &waitOn->mutex);
    }
    pthread_mutex_unlock(&waitOn->mutex);
}

void waitSignalSemaphore(Semaphore waitOn, Semaphore signalOn)
{
    waitAndSignal(waitOn, signalOn);
}

void signalSemaphore(Semaphore semaphore, int32_t n)
{
    if (!semaphore)
        return;
    if (n <= 0)
    {
        releaseAll(semaphore);
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        release(semaphore);
}

void signalAllSemaphore(Semaphore semaphore)
{
    if (semaphore)
        releaseAll(semaphore);
}

} // namespace Morvellan::Base::Thread
