// Wake-up signal of a mutex and a condition: a signal raised while nobody waits is kept until a wait consumes it.
#pragma once

#include <cstdint>
#include <pthread.h>

namespace Morvellan::Base::Thread {

class FConditionSignal
{
public:
    // Answers the result of creating the condition (0 on success).
    int32_t init();
    void destroy();

    void signal();
    void signalAll();
    void wait();
    // -1 waits without limit; true when signalled.
    bool wait(int32_t milliseconds);
    void reset();

private:
    void consumeSignal();

    pthread_mutex_t mutex;
    pthread_cond_t condition;
    int32_t signalled = 0;
    int32_t waiters = 0;
};

// Procedural face of the same signal used by older code.
int32_t initMutexCondition(FConditionSignal& signal);
void destroyMutexCondition(FConditionSignal& signal);
void signalMutexCondition(FConditionSignal& signal);
void waitMutexCondition(FConditionSignal& signal);
bool waitMutexCondition(FConditionSignal& signal, int32_t milliseconds);
void resetMutexCondition(FConditionSignal& signal);

} // namespace Morvellan::Base::Thread
