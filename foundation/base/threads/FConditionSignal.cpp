// Mutex-and-condition wake-up signal; timed waits run on the monotonic clock.
#include "foundation/base/threads/FConditionSignal.h"

#include <cerrno>
#include <ctime>

namespace Morvellan::Base::Thread {

int32_t FConditionSignal::init()
{
    pthread_mutex_init(&mutex, nullptr);
    signalled = 0;
    waiters = 0;
    return pthread_cond_init(&condition, nullptr);
}

void FConditionSignal::destroy()
{
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
}

void FConditionSignal::signal()
{
    pthread_mutex_lock(&mutex);
    signalled = 1;
    pthread_cond_signal(&condition);
    pthread_mutex_unlock(&mutex);
}

void FConditionSignal::signalAll()
{
    pthread_mutex_lock(&mutex);
    signalled = waiters + 1;
    pthread_cond_broadcast(&condition);
    pthread_mutex_unlock(&mutex);
}

void FConditionSignal::consumeSignal()
{
    --waiters;
    signalled = waiters > 0 ? signalled - 1 : 0;
}

void FConditionSignal::wait()
{
    pthread_mutex_lock(&mutex);
    ++waiters;
    while (signalled == 0)
        pthread_cond_wait(&condition, &mutex);
    consumeSignal();
    pthread_mutex_unlock(&mutex);
}

bool FConditionSignal::wait(int32_t milliseconds)
{
    if (milliseconds < 0)
    {
        wait();
        return true;
    }
    pthread_mutex_lock(&mutex);
    ++waiters;
    bool woken = false;
    for (;;)
    {
        if (signalled != 0)
        {
            woken = true;
            break;
        }
        // Each wake-up without a signal waits the full time again.
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += milliseconds / 1000;
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L)
        {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        int result = pthread_cond_clockwait(&condition, &mutex, CLOCK_MONOTONIC, &deadline);
        if (result == ETIMEDOUT)
        {
            woken = signalled != 0;
            break;
        }
    }
    if (woken)
        consumeSignal();
    else
        --waiters; // a timed-out wait consumes no signal
    pthread_mutex_unlock(&mutex);
    return woken;
}

void FConditionSignal::reset()
{
    pthread_mutex_lock(&mutex);
    signalled = 0;
    pthread_mutex_unlock(&mutex);
}

int32_t initMutexCondition(FConditionSignal& signal) { return signal.init(); }
void destroyMutexCondition(FConditionSignal& signal) { signal.destroy(); }
void signalMutexCondition(FConditionSignal& signal) { signal.signal(); }
void waitMutexCondition(FConditionSignal& signal) { signal.wait(); }
bool waitMutexCondition(FConditionSignal& signal, int32_t milliseconds) { return signal.wait(milliseconds); }
void resetMutexCondition(FConditionSignal& signal) { signal.reset(); }

} // namespace Morvellan::Base::Thread
