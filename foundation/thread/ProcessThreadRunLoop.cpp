// Run loops: start hands the loop lock to the loop thread, which gives it back once the body runs.
#include "foundation/thread/ProcessThreadRunLoop.h"

#include <new>

namespace Morvellan::Thread {

namespace {

std::unique_ptr<MachSemaphore> makeSemaphore(int32_t count)
{
    auto semaphore = MachSemaphore::create(count);
    if (!semaphore)
        throw std::bad_alloc();
    return semaphore;
}

} // namespace

std::unique_ptr<IThreadLoop> ProcessThreadRunLoop::create(LoopConfig config)
{
    std::unique_ptr<ProcessThreadRunLoop> loop(new ProcessThreadRunLoop(std::move(config)));

    IThread::Config threadConfig;
    threadConfig.name = loop->loopConfig.name;
    threadConfig.err = loop->loopConfig.err;
    threadConfig.initializer = loop->loopConfig.initializer;
    ProcessThreadRunLoop* self = loop.get();
    threadConfig.callback = [self]() -> int64_t { return self->body(); };
    loop->thread = ProcessThread::make(std::move(threadConfig));

    loop->thread->addStateListener(ThreadState::Running, [self](int64_t) {
        self->lockSemaphore->signal();
        self->startedSemaphore->signal();
    });
    return loop;
}

ProcessThreadRunLoop::ProcessThreadRunLoop(LoopConfig config)
: loopConfig(std::move(config))
, lockSemaphore(makeSemaphore(1))
, startedSemaphore(makeSemaphore(0))
{
}

ProcessThreadRunLoop::~ProcessThreadRunLoop()
{
    thread.reset();
}

void ProcessThreadRunLoop::addStateListener(ThreadState state, StateListener listener)
{
    thread->addStateListener(state, std::move(listener));
}

bool ProcessThreadRunLoop::waitForState(ThreadState state, int32_t timeoutMs)
{
    return thread->waitForState(state, timeoutMs);
}

bool ProcessThreadRunLoop::isValid()
{
    return thread->isValid();
}

bool ProcessThreadRunLoop::trigger()
{
    if (!isStartable())
        return false;
    lockSemaphore->wait(-1);
    if (!isStartable())
    {
        lockSemaphore->signal();
        return false;
    }
    // Cleared before the thread can look at it.
    stopped.store(false);
    if (!thread->trigger())
    {
        stopped.store(true);
        lockSemaphore->signal();
        return false;
    }
    // The Running listener releases the lock on the loop thread and lets us return.
    startedSemaphore->wait(-1);
    return true;
}

bool ProcessThreadRunLoop::stop()
{
    if (!isStoppable())
        return false;
    lockSemaphore->wait(-1);
    if (!isStoppable())
    {
        lockSemaphore->signal();
        return false;
    }
    thread->changeState(ThreadState::Finished);
    stopped.store(true);
    lockSemaphore->signal();
    return true;
}

int64_t ProcessThreadRunLoop::body()
{
    const int64_t status = loopConfig.initialize(loopConfig.context);
    if (status != 0)
    {
        lockSemaphore->wait(-1);
        stopped.store(true);
        loopConfig.finalize(loopConfig.context, status);
        lockSemaphore->signal();
        return status;
    }
    do
    {
        const int64_t result = loopConfig.callback();
        exitCode.store(result);
        if (result != 0)
        {
            lockSemaphore->wait(-1);
            stopped.store(true);
            loopConfig.finalize(loopConfig.context, 0);
            lockSemaphore->signal();
            return result;
        }
    } while (!stopped.load());
    loopConfig.finalize(loopConfig.context, 0);
    return 0;
}

std::unique_ptr<IThreadLoop> createThreadLoop(Priority level, IThreadLoop::LoopConfig config)
{
    config.initializer.preRun = injectPriorityPolicy(level, std::move(config.initializer.preRun));
    return ProcessThreadRunLoop::create(std::move(config));
}

} // namespace Morvellan::Thread
