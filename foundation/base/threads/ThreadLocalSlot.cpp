// Thread-local object slots on POSIX keys; the key's destructor releases a thread's object when the thread ends.
#include "foundation/base/threads/ThreadLocalSlot.h"

namespace Morvellan::Base::Thread {

namespace {

void releaseStored(void* object)
{
    if (object)
        static_cast<FUnknown*>(object)->release();
}

} // namespace

ThreadLocalSlot* ThreadLocalSlot::create()
{
    auto* slot = new ThreadLocalSlot;
    if (pthread_key_create(&slot->key, &releaseStored) != 0)
    {
        delete slot;
        return nullptr;
    }
    slot->keySet = true;
    return slot;
}

ThreadLocalSlot::~ThreadLocalSlot()
{
    if (keySet)
        pthread_key_delete(key);
}

bool ThreadLocalSlot::set(FUnknown* object)
{
    FUnknown* previous = get();
    if (object)
        object->addRef();
    if (pthread_setspecific(key, object) != 0)
    {
        // The slot keeps its previous object.
        if (object)
            object->release();
        return false;
    }
    if (previous)
        previous->release();
    return true;
}

FUnknown* ThreadLocalSlot::get() const
{
    return static_cast<FUnknown*>(pthread_getspecific(key));
}

} // namespace Morvellan::Base::Thread
