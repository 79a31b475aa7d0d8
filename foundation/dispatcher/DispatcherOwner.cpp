// The process-wide dispatcher's owner: made at start-up, it drives the main queue from a 16 ms timer on the main
// thread and shuts the dispatcher down at the end of the program.
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/base/system/ProcessorCount.h"
#include "foundation/base/time/Timer.h"
#include "foundation/dispatcher/IDispatcherMain.h"

#include <memory>

namespace Morvellan::Dispatcher {
namespace {

class DispatcherOwner final : public ITimerCallback
{
public:
    ~DispatcherOwner() override
    {
        if (dispatcher)
        {
            while (dispatcher->runMainQueue(1000))
            {
            }
        }
        shutdownGlobalDispatcher();
        if (timer)
        {
            timer->stop();
            timer->release();
            timer = nullptr;
        }
        dispatcher.reset();
    }

    void onTimer(Timer*) override
    {
        if (dispatcher)
            dispatcher->runMainQueue(16);
    }

    std::shared_ptr<IDispatcherMain> dispatcher;
    Timer* timer = nullptr;
};

// Deleted at process exit when the termination procedure did not run.
std::unique_ptr<DispatcherOwner>& ownerSlot()
{
    // The shared instance is made first so that it is destroyed after the owner, which still clears it.
    globalDispatcher();
    static std::unique_ptr<DispatcherOwner> owner;
    return owner;
}

bool startUp()
{
    createDispatcherOwner();
    return true;
}

bool terminate()
{
    deleteDispatcherOwner();
    return true;
}

OneTimeProcedure startUpProcedure(true, &startUp, "LibDispatcher", 0);
OneTimeProcedure terminationProcedure(false, &terminate, "LibDispatcher", 100);

} // namespace

void createDispatcherOwner()
{
    std::unique_ptr<DispatcherOwner>& slot = ownerSlot();
    if (slot)
        return;
    const ProcessorCount counts;
    const int32_t processors = counts.availableProcessors;
    const int32_t workers = processors <= 0 ? 4 : (processors < 16 ? processors : 16);
    auto owner = std::make_unique<DispatcherOwner>();
    owner->dispatcher = createDispatcher("com.morvellan.dispatcher", workers, 2, true);
    owner->timer = Timer::create(owner.get(), 16);
    slot = std::move(owner);
}

void deleteDispatcherOwner()
{
    ownerSlot().reset();
}

} // namespace Morvellan::Dispatcher
