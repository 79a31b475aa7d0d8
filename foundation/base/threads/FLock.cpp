// Recursive POSIX mutex behind the ILock interface.
#include "foundation/base/threads/FLock.h"

namespace Morvellan::Base::Thread {

FLock::FLock(const char* /*name*/)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

FLock::~FLock()
{
    pthread_mutex_destroy(&mutex);
}

void FLock::lock()
{
    pthread_mutex_lock(&mutex);
}

void FLock::unlock()
{
    pthread_mutex_unlock(&mutex);
}

bool FLock::trylock()
{
    return pthread_mutex_trylock(&mutex) == 0;
}

} // namespace Morvellan::Base::Thread
