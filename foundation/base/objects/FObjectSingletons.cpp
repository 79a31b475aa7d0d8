// Process-wide singleton list and lock, and the teardown at exit that releases singletons in registration order.
#include "foundation/base/objects/FObject.h"

#include "foundation/base/threads/FLock.h"
#include "foundation/base/containers/TArray.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace Morvellan {

namespace {

std::atomic<Base::Thread::FLock*> singletonLock{nullptr};
std::once_flag singletonLockMade;
std::atomic<bool> teardownStarted{false};
TArray<FObject**>* singletonList = nullptr;

Base::Thread::FLock& theLock()
{
    std::call_once(singletonLockMade, [] { singletonLock.store(new Base::Thread::FLock("FLock")); });
    return *singletonLock.load();
}

// Registered while the object model is initialised, like the id of FObject.
[[maybe_unused]] const int teardownRegistered = std::atexit(&FObject::releaseSingletons);

} // namespace

void FObject::lockSingletons()
{
    theLock().lock();
}

void FObject::unlockSingletons()
{
    theLock().unlock();
}

bool FObject::isSingletonShutdown()
{
    return teardownStarted.load();
}

void FObject::addSingleton(FObject** variable)
{
    if (!variable || teardownStarted.load())
        return;
    lockSingletons();
    if (!teardownStarted.load())
    {
        if (!singletonList)
            singletonList = new TArray<FObject**>;
        singletonList->add(variable);
    }
    unlockSingletons();
}

void FObject::releaseSingletons()
{
    if (teardownStarted.exchange(true))
        return;
    lockSingletons();
    TArray<FObject**>* list = singletonList;
    singletonList = nullptr;
    unlockSingletons();
    if (list)
    {
        for (int32 i = 0; i < list->total(); ++i)
        {
            FObject** variable = list->at(i);
            std::atomic_ref<FObject*> slot(*variable);
            // Cleared before the release so that code run by the destructor finds no half-destroyed singleton.
            if (FObject* object = slot.exchange(nullptr))
                object->release();
        }
        delete list;
    }
    // The lock itself stays: threads still running during exit may take it, and the teardown flag already
    // keeps every instance operation from making anything.
}

} // namespace Morvellan
