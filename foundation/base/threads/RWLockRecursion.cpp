// Per-thread reader/writer lock records, reached through one process-wide thread-local key.
#include "foundation/base/threads/RWLockRecursion.h"

#include "foundation/base/threads/FLock.h"
#include "foundation/base/threads/ThreadErrors.h"

#include <cstdlib>
#include <pthread.h>

namespace Morvellan::Base::Thread {

namespace {

// The registry's lock lives for the whole process: threads that outlive the exit handlers may still ask for it.
FLock& registryLock()
{
    static FLock* lock = new FLock("FLock");
    return *lock;
}

pthread_key_t recordKey;
std::atomic<bool> keyCreated{false};
bool keyDeleted = false;

void releaseRecord(void* record)
{
    if (record)
        static_cast<RWLockRecursion*>(record)->release();
}

void releaseRegistryAtExit()
{
    FGuard guard(registryLock());
    if (!keyCreated.load())
        return;
    releaseRecord(pthread_getspecific(recordKey));
    pthread_setspecific(recordKey, nullptr);
    pthread_key_delete(recordKey);
    keyCreated.store(false);
    keyDeleted = true;
}

bool ensureKey()
{
    if (keyCreated.load(std::memory_order_acquire))
        return true;
    FGuard guard(registryLock());
    if (keyCreated.load())
        return true;
    if (keyDeleted || pthread_key_create(&recordKey, &releaseRecord) != 0)
        return false;
    keyCreated.store(true, std::memory_order_release);
    std::atexit(&releaseRegistryAtExit);
    return true;
}

} // namespace

RWLockRecursion::RWLockRecursion() = default;

RWLockRecursion::~RWLockRecursion()
{
    if (top >= 0)
        reportError(kLockErrorNotHeld); // the thread ended while holding reader/writer locks
}

tresult RWLockRecursion::queryInterface(const TUID id, void** obj)
{
    if (!obj)
        return resultInvalidArgument;
    if (iidEqual(id, FUnknown::iid.toTUID()))
    {
        addRef();
        *obj = static_cast<FUnknown*>(this);
        return resultOk;
    }
    *obj = nullptr;
    return resultNoInterface;
}

uint32 RWLockRecursion::addRef()
{
    return static_cast<uint32_t>(refCount.fetch_add(1) + 1);
}

uint32 RWLockRecursion::release()
{
    int32_t count = refCount.fetch_sub(1) - 1;
    if (count == 0)
    {
        delete this;
        return 0;
    }
    return static_cast<uint32_t>(count);
}

RWLockRecursion* RWLockRecursion::forCurrentThread(bool create, int32_t& error)
{
    error = 0;
    if (!ensureKey())
    {
        reportError(kLockErrorNoRecord);
        error = kLockErrorNoRecord;
        return nullptr;
    }
    auto* record = static_cast<RWLockRecursion*>(pthread_getspecific(recordKey));
    if (record || !create)
        return record;
    record = new RWLockRecursion;
    record->addRef();
    if (pthread_setspecific(recordKey, record) != 0)
    {
        record->release();
        record->release();
        reportError(kLockErrorNoRecord);
        error = kLockErrorNoRecord;
        return nullptr;
    }
    record->release(); // the key holds the only reference
    return record;
}

int32_t RWLockRecursion::find(const void* lock) const
{
    if (top < 0)
        return -1;
    const auto address = reinterpret_cast<uint64_t>(lock);
    if (entries[cached].lock == address)
        return cached;
    for (int32_t i = top; i >= 0; --i)
    {
        if (entries[i].lock == address)
        {
            cached = i;
            return i;
        }
    }
    return -1;
}

int32_t RWLockRecursion::acquire(const void* lock, int32_t mode)
{
    int32_t index = find(lock);
    if (index >= 0)
    {
        Entry& entry = entries[index];
        if (mode == kWrite && entry.mode == kRead)
        {
            reportError(kLockErrorUpgrade);
            return kLockErrorUpgrade;
        }
        return ++entry.count;
    }
    if (top + 1 >= kMaxEntries)
    {
        reportError(kLockErrorTooManyLocks);
        return kLockErrorTooManyLocks;
    }
    ++top;
    entries[top] = Entry{reinterpret_cast<uint64_t>(lock), 1, mode};
    cached = top;
    return 1;
}

int32_t RWLockRecursion::leave(const void* lock, int32_t mode, bool outOfOrderAllowed)
{
    int32_t index = find(lock);
    if (index < 0)
    {
        reportError(kLockErrorNotHeld);
        return kLockErrorNotHeld;
    }
    Entry& entry = entries[index];
    if (entry.count < 1)
    {
        reportError(kLockErrorNotHeld);
        return kLockErrorNotHeld;
    }
    if (--entry.count > 0)
        return entry.count;

    if (entry.mode != mode)
        reportError(kLockErrorNotHeld);
    entry = Entry{};
    if (cached == index)
        cached = 0;
    if (index == top)
    {
        while (top >= 0 && entries[top].lock == 0)
            --top;
    }
    else if (!outOfOrderAllowed)
        reportError(kLockErrorNotHeld);
    return 0;
}

int32_t RWLockRecursion::holdMode(const void* lock) const
{
    int32_t index = find(lock);
    return index >= 0 ? entries[index].mode : 0;
}

} // namespace Morvellan::Base::Thread
