// A recursive lock that is also a reference-counted object, for locks shared between owners.
#pragma once

#include "foundation/base/threads/FLock.h"
#include "foundation/base/objects/FObject.h"

namespace Morvellan::Base::Thread {

class FLockObject : public FObject, public FLock
{
public:
    explicit FLockObject(const char* name = "FLock") : FLock(name) {}

    MORV_TYPE_TEST(FLockObject, FObject)

    void lock() override { FLock::lock(); }
    void unlock() override { FLock::unlock(); }
    bool trylock() override { return FLock::trylock(); }
};

} // namespace Morvellan::Base::Thread
