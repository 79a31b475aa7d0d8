// The instance pattern every process-wide singleton follows: made on first use, released at exit.
#pragma once

#include "foundation/base/objects/FObject.h"

#include <atomic>

namespace Morvellan {

// variable holds the singleton (and its creator's reference). Answers the current value at once when it is set,
// when create is false or once the exit teardown has begun; otherwise makes T under the singleton lock.
template <class T>
T* singletonInstance(FObject*& variable, bool create)
{
    std::atomic_ref<FObject*> slot(variable);
    FObject* current = slot.load();
    if (current || !create || FObject::isSingletonShutdown())
        return static_cast<T*>(current);
    FObject::lockSingletons();
    current = slot.load();
    // The lock is recursive: T's constructor may ask for other singletons.
    if (!current && !FObject::isSingletonShutdown())
    {
        current = new T;
        slot.store(current);
        FObject::addSingleton(&variable);
    }
    FObject::unlockSingletons();
    return static_cast<T*>(current);
}

} // namespace Morvellan
