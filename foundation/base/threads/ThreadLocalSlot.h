// Thread-local slot holding one counted object per thread; a thread's object is released when the thread ends.
#pragma once

#include "foundation/base/objects/FUnknown.h"

#include <pthread.h>

namespace Morvellan::Base::Thread {

class ThreadLocalSlot
{
public:
    // Null when the system has no key left.
    static ThreadLocalSlot* create();
    // Deletes the key; objects still stored in other threads are not released.
    ~ThreadLocalSlot();

    ThreadLocalSlot(const ThreadLocalSlot&) = delete;
    ThreadLocalSlot& operator=(const ThreadLocalSlot&) = delete;

    // Stores the object for the calling thread with a reference of its own, releasing the previous one.
    bool set(FUnknown* object);
    FUnknown* get() const;

private:
    ThreadLocalSlot() = default;

    pthread_key_t key{};
    bool keySet = false;
};

} // namespace Morvellan::Base::Thread
