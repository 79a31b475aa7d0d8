// Counted semaphore handle over the foundation's kernel-style semaphores.
#include "foundation/thread/MachSemaphore.h"

#include <new>

namespace Morvellan::Thread {

std::unique_ptr<MachSemaphore> MachSemaphore::create(int32_t count)
{
    std::unique_ptr<MachSemaphore> result(new (std::nothrow) MachSemaphore);
    if (!result || !result->reset(count))
        return nullptr;
    return result;
}

MachSemaphore::~MachSemaphore()
{
    Base::Thread::destroySemaphore(semaphore);
}

int32_t MachSemaphore::wait(int32_t milliseconds)
{
    if (!semaphore)
        return kInvalid;
    return Base::Thread::waitSemaphore(semaphore, milliseconds < 0 ? -1 : milliseconds) ? kAcquired : kTimedOut;
}

void MachSemaphore::signal()
{
    Base::Thread::signalSemaphore(semaphore, 1);
}

void MachSemaphore::signalAll()
{
    Base::Thread::signalAllSemaphore(semaphore);
}

bool MachSemaphore::reset(int32_t count)
{
    Base::Thread::destroySemaphore(semaphore);
    semaphore = nullptr;
    Base::Thread::createSemaphore(semaphore, count < 0 ? 0u : static_cast<uint32_t>(count));
    return semaphore != nullptr;
}

} // namespace Morvellan::Thread
