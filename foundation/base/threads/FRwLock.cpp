// Reader/writer lock: recursion and misuse checks for the system form go through the per-thread hold records.
#include "foundation/base/threads/FRwLock.h"

#include "foundation/base/threads/FConditionSignal.h"
#include "foundation/base/threads/FLock.h"
#include "foundation/base/threads/RWLockRecursion.h"
#include "foundation/base/threads/ThreadErrors.h"

#include <cerrno>
#include <pthread.h>

namespace Morvellan::Base::Thread {

struct FRwLock::Native
{
    pthread_rwlock_t lock;
    bool created = false;
};

struct FRwLock::Conditional
{
    FConditionSignal readerSignal;
    FConditionSignal writerSignal;
    FLock counterLock{"FLock"};
    pthread_t writer{};
    int32_t activeReaders = 0;
    int32_t activeWriters = 0;
    int32_t waitingReaders = 0;
    int32_t waitingWriters = 0;
};

FRwLock::FRwLock(const char* /*name*/, bool useNative)
{
    if (useNative)
    {
        native = new Native;
        native->created = pthread_rwlock_init(&native->lock, nullptr) == 0;
    }
    else
    {
        conditional = new Conditional;
        conditional->readerSignal.init();
        conditional->writerSignal.init();
    }
}

FRwLock::~FRwLock()
{
    if (native)
    {
        if (native->created)
        {
            int result = pthread_rwlock_destroy(&native->lock);
            if (result != 0)
                reportError(result);
        }
        delete native;
    }
    else
    {
        conditional->readerSignal.destroy();
        conditional->writerSignal.destroy();
        delete conditional;
    }
}

bool FRwLock::isValid() const
{
    return native ? native->created : true;
}

int32_t FRwLock::nativeLock(int32_t mode)
{
    int32_t error = 0;
    RWLockRecursion* record = RWLockRecursion::forCurrentThread(true, error);
    if (!record)
        return error;
    int32_t hold = record->acquire(this, mode);
    if (hold != 1)
        return hold;
    int result = native->created ? (mode == RWLockRecursion::kRead ? pthread_rwlock_rdlock(&native->lock)
                                                                    : pthread_rwlock_wrlock(&native->lock))
                                 : EINVAL;
    if (result == 0)
        return 0;
    // The lock was not taken: drop the hold that was just recorded.
    record->leave(this, mode, true);
    return reportError(result);
}

int32_t FRwLock::nativeUnlock(int32_t mode)
{
    int32_t error = 0;
    RWLockRecursion* record = RWLockRecursion::forCurrentThread(false, error);
    if (!record)
    {
        if (error == 0)
            reportError(kLockErrorNoRecord);
        return kLockErrorNoRecord;
    }
    int32_t remaining = record->leave(this, mode, false);
    if (remaining != 0)
        return remaining;
    int result = pthread_rwlock_unlock(&native->lock);
    return result == 0 ? 0 : reportError(result);
}

bool FRwLock::nativeTryLock(int32_t mode)
{
    int32_t error = 0;
    RWLockRecursion* record = RWLockRecursion::forCurrentThread(true, error);
    if (!record)
        return false;
    if (mode == RWLockRecursion::kWrite && record->holdMode(this) == RWLockRecursion::kRead)
        return false;
    int32_t hold = record->acquire(this, mode);
    if (hold > 1)
        return true;
    if (hold < 1)
        return false;
    int result = native->created ? (mode == RWLockRecursion::kRead ? pthread_rwlock_tryrdlock(&native->lock)
                                                                    : pthread_rwlock_trywrlock(&native->lock))
                                 : EINVAL;
    if (result == 0)
        return true;
    record->leave(this, mode, true);
    if (result != EBUSY)
        reportError(result);
    return false;
}

int32_t FRwLock::readLock()
{
    if (native)
        return nativeLock(RWLockRecursion::kRead);
    Conditional& c = *conditional;
    for (;;)
    {
        c.counterLock.lock();
        if (c.activeWriters == 0 || pthread_equal(c.writer, pthread_self()))
            break;
        ++c.waitingReaders;
        c.counterLock.unlock();
        c.readerSignal.wait();
        c.counterLock.lock();
        --c.waitingReaders;
        c.counterLock.unlock();
    }
    ++c.activeReaders;
    c.counterLock.unlock();
    return 0;
}

int32_t FRwLock::readUnlock()
{
    if (native)
        return nativeUnlock(RWLockRecursion::kRead);
    Conditional& c = *conditional;
    FGuard guard(c.counterLock);
    --c.activeReaders;
    if (c.waitingWriters > 0)
        c.writerSignal.signalAll();
    return 0;
}

int32_t FRwLock::writeLock()
{
    if (native)
        return nativeLock(RWLockRecursion::kWrite);
    Conditional& c = *conditional;
    for (;;)
    {
        c.counterLock.lock();
        if (c.activeReaders == 0 && (c.activeWriters == 0 || pthread_equal(c.writer, pthread_self())))
            break;
        ++c.waitingWriters;
        c.counterLock.unlock();
        c.writerSignal.wait();
        c.counterLock.lock();
        --c.waitingWriters;
        c.counterLock.unlock();
    }
    c.writer = pthread_self();
    ++c.activeWriters;
    c.counterLock.unlock();
    return 0;
}

int32_t FRwLock::writeUnlock()
{
    if (native)
        return nativeUnlock(RWLockRecursion::kWrite);
    Conditional& c = *conditional;
    FGuard guard(c.counterLock);
    --c.activeWriters;
    if (c.waitingWriters > 0)
        c.writerSignal.signalAll();
    if (c.waitingReaders > 0)
        c.readerSignal.signalAll();
    return 0;
}

bool FRwLock::tryReadLock()
{
    return native ? nativeTryLock(RWLockRecursion::kRead) : false;
}

bool FRwLock::tryWriteLock()
{
    return native ? nativeTryLock(RWLockRecursion::kWrite) : false;
}

} // namespace Morvellan::Base::Thread
