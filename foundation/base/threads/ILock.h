// Minimal lock interface shared by the foundation's mutexes and spin locks.
#pragma once

namespace Morvellan::Base::Thread {

class ILock
{
public:
    virtual ~ILock() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual bool trylock() = 0;
};

} // namespace Morvellan::Base::Thread
