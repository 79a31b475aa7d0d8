// Process threads: creation gated on preRun, one run per trigger, state semaphores and the exception decision.
#include "foundation/thread/ProcessThread.h"

#include "foundation/base/threads/linux/ThreadScheduling.h"

#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Morvellan::Thread {

namespace {

std::unique_ptr<MachSemaphore> makeSemaphore(int32_t count)
{
    auto semaphore = MachSemaphore::create(count);
    if (!semaphore)
        throw std::bad_alloc();
    return semaphore;
}

void validate(const IThread::Config& config)
{
    if (config.name.empty())
        throw std::invalid_argument("name is empty");
    if (!config.callback)
        throw std::invalid_argument("callback is empty");
    if (!config.err.handleException)
        throw std::invalid_argument("err.handleException is empty");
    if (!config.initializer.preRun)
        throw std::invalid_argument("initializer.preRun is empty");
    if (!config.initializer.postRun)
        throw std::invalid_argument("initializer.postRun is empty");
}

} // namespace

std::unique_ptr<IThread> ProcessThread::create(Config config)
{
    return make(std::move(config));
}

std::unique_ptr<ProcessThread> ProcessThread::make(Config config)
{
    validate(config);
    std::unique_ptr<ProcessThread> thread(new ProcessThread(config));

    const int result = pthread_create(&thread->handle, nullptr, &ProcessThread::entry, thread.get());
    if (result != 0)
        throw std::system_error(result, std::system_category(), "could not create thread");
    thread->threadCreated = true;

    // The body signals the lock once preRun is over (or failed); give the count back for the first trigger.
    thread->lockSemaphore->wait(-1);
    thread->lockSemaphore->signal();

    if (thread->preRunThrew)
        throw std::exception();
    if (thread->preRunStatus != 0)
        throw std::runtime_error("preRun () exited with status " + std::to_string(thread->preRunStatus));
    return thread;
}

ProcessThread::ProcessThread(Config& config)
: name(config.name)
, callback(std::move(config.callback))
, preRun(std::move(config.initializer.preRun))
, postRun(std::move(config.initializer.postRun))
, context(config.initializer.context)
, runSemaphore(makeSemaphore(0))
, lockSemaphore(makeSemaphore(0))
, err(std::move(config.err))
{
    stateSemaphores.emplace(ThreadState::Idle, makeSemaphore(1));
    stateSemaphores.emplace(ThreadState::Finished, makeSemaphore(0));
    stateSemaphores.emplace(ThreadState::Triggered, makeSemaphore(0));
    stateSemaphores.emplace(ThreadState::Running, makeSemaphore(0));
}

ProcessThread::~ProcessThread()
{
    // Without a system thread nobody would release the lock or end a join.
    if (!threadCreated)
        return;
    lockSemaphore->wait(-1);
    stopRequested.store(true);
    runSemaphore->signal();
    pthread_join(handle, nullptr);
}

void ProcessThread::addStateListener(ThreadState state, StateListener listener)
{
    lockSemaphore->wait(-1);
    listeners[state].push_back(std::move(listener));
    lockSemaphore->signal();
}

bool ProcessThread::trigger()
{
    lockSemaphore->wait(-1);
    if (ready.load())
    {
        changeState(ThreadState::Triggered);
        runSemaphore->signal();
        // The lock stays taken until the body is idle again, so the next trigger waits for this run.
        return true;
    }
    lockSemaphore->signal();
    return false;
}

bool ProcessThread::waitForState(ThreadState state, int32_t timeoutMs)
{
    MachSemaphore& semaphore = semaphoreOf(state);
    if (semaphore.wait(timeoutMs) != MachSemaphore::kAcquired)
        return false;
    // The count belongs to the current state; give it back at once.
    semaphore.signal();
    return true;
}

void ProcessThread::changeState(ThreadState state)
{
    const ThreadState previous = currentState.load();
    if (previous == state)
        return;
    MachSemaphore& leaving = semaphoreOf(previous);
    MachSemaphore& entering = semaphoreOf(state);
    currentState.store(state);
    auto found = listeners.find(state);
    if (found != listeners.end())
        for (const StateListener& listener : found->second)
            listener(lastResult.load());
    leaving.wait(-1);
    entering.signal();
}

MachSemaphore& ProcessThread::semaphoreOf(ThreadState state)
{
    auto found = stateSemaphores.find(state);
    if (found == stateSemaphores.end())
        throw std::out_of_range("unordered_map::at: key not found");
    return *found->second;
}

void* ProcessThread::entry(void* self)
{
    // An exception leaving body ends the process: nothing above the thread function can handle it.
    const int64_t result = static_cast<ProcessThread*>(self)->body();
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

int64_t ProcessThread::body()
{
    Base::Thread::setCurrentThreadName(name.c_str());
    try
    {
        preRunStatus = preRun(context);
    }
    catch (const std::exception&)
    {
        preRunThrew = true;
        lockSemaphore->signal();
        return -1;
    }

    for (;;)
    {
        lockSemaphore->signal();
        runSemaphore->wait(-1);
        if (stopRequested.load())
            break;
        if (!runOnce())
            return lastResult.load();
    }

    if (preRunStatus == 0)
        postRun(context);
    return lastResult.load();
}

bool ProcessThread::runOnce()
{
    changeState(ThreadState::Running);
    try
    {
        lastResult.store(callback());
    }
    catch (const std::exception& error)
    {
        const int64_t decision = err.handleException(error);
        lastResult.store(decision);
        if (decision != 0)
        {
            changeState(ThreadState::Finished);
            changeState(ThreadState::Idle);
            ready.store(false);
            lockSemaphore->signal();
            if (decision == -1)
                throw std::exception(); // fail fast
            postRun(context);
            return false;
        }
    }
    changeState(ThreadState::Finished);
    changeState(ThreadState::Idle);
    ready.store(true);
    return true;
}

std::function<int64_t(std::any&)> injectPriorityPolicy(Priority level, std::function<int64_t(std::any&)> preRun)
{
    return [level, preRun = std::move(preRun)](std::any& context) -> int64_t {
        setCurrentThreadPriority(level);
        return preRun(context);
    };
}

std::unique_ptr<IThread> createThread(Priority level, IThread::Config config)
{
    config.initializer.preRun = injectPriorityPolicy(level, std::move(config.initializer.preRun));
    return ProcessThread::create(std::move(config));
}

} // namespace Morvellan::Thread
