// The run loop's waiting, wake-up and process-exit monitors over epoll, eventfd and pidfd, and its handler
// registry keyed by (filter, ident).
#include "foundation/dispatcher/linux/KQueueRunLoop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <mutex>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Morvellan::Dispatcher::Detail {

using namespace KernelEvent;

namespace {

// Writes to a pipe whose reader has gone must fail with EPIPE instead of ending the process; Linux has no
// per-descriptor switch for that, so the signal is ignored process-wide.
void ignoreBrokenPipeSignals()
{
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

int openProcessDescriptor(uint64_t processId)
{
    if (processId == 0 || processId > static_cast<uint64_t>(INT_MAX))
    {
        errno = ESRCH;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0u));
}

} // namespace

std::unique_ptr<IRunLoop> createRunLoop()
{
    auto runLoop = std::make_unique<KQueueRunLoop>();
    if (!runLoop->isValid())
        return nullptr;
    return runLoop;
}

KQueueRunLoop::KQueueRunLoop()
{
    registryLock = Threading::Mutex::create();
    diskThreadLock = Threading::Mutex::create();
    if (!registryLock || !diskThreadLock)
        return;
    ignoreBrokenPipeSignals();

    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll < 0)
        return;
    // A fresh eventfd holds no count, so a new run loop has no wake-up pending.
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0)
    {
        ::close(epoll);
        return;
    }
    epoll_event registration{};
    registration.events = EPOLLIN;
    registration.data.fd = wake;
    if (::epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &registration) != 0)
    {
        ::close(wake);
        ::close(epoll);
        return;
    }
    Watch watch;
    watch.kind = Watch::kWakeUp;
    watch.ident = kWakeUpIdent;
    watches[wake] = watch;
    wakeUpDescriptor = wake;
    eventDescriptor = epoll;
}

KQueueRunLoop::~KQueueRunLoop()
{
    closeDescriptors();

    if (diskThreadLock)
    {
        {
            Threading::MutexGuard guard(*diskThreadLock);
            diskThreadsClosing = true;
        }
        // Stopped one by one without the set's lock: a completion may still queue follow-up requests on its own
        // volume, which its thread then carries out before it ends.
        for (size_t index = 0;; ++index)
        {
            DiskIOThread* thread = nullptr;
            {
                Threading::MutexGuard guard(*diskThreadLock);
                if (index >= diskThreads.size())
                    break;
                thread = diskThreads[index].second.get();
            }
            thread->stop();
        }
        diskThreads.clear();
    }

    std::map<int, std::shared_ptr<AsyncIO::Channel::Data>> closedChannels;
    std::map<uint64_t, HandlerRecord> droppedHandlers;
    if (registryLock)
    {
        Threading::MutexGuard guard(*registryLock);
        closedChannels.swap(channels);
        droppedHandlers.swap(handlers);
    }
    // Callbacks still registered are destroyed uncalled, outside the lock.
}

void KQueueRunLoop::closeDescriptors()
{
    if (!registryLock)
        return;
    Threading::MutexGuard guard(*registryLock);
    for (auto& [processId, descriptor] : processDescriptors)
        ::close(descriptor);
    processDescriptors.clear();
    watches.clear();
    if (wakeUpDescriptor != -1)
        ::close(wakeUpDescriptor);
    if (eventDescriptor != -1)
        ::close(eventDescriptor);
    wakeUpDescriptor = -1;
    eventDescriptor = -1;
}

int KQueueRunLoop::run(uint64_t timeoutMs)
{
    const bool unlimited = timeoutMs == kWaitForever;
    // Elapsed time is measured from the start of the run, so waits cut short by events or signals never lose the
    // fractions of a millisecond that whole-millisecond rounds would drop.
    const int64_t start = Threading::nowNanoseconds();
    uint64_t remaining = timeoutMs;
    for (;;)
    {
        const int waitMs = unlimited ? -1 : static_cast<int>(std::min<uint64_t>(remaining, INT_MAX));
        epoll_event report{};
        const int count = ::epoll_wait(eventDescriptor, &report, 1, waitMs);
        if (count < 0 && errno != EINTR)
            return kFailed;
        if (count == 0 && !unlimited && remaining <= static_cast<uint64_t>(INT_MAX))
            return kTimedOut;
        if (count > 0)
        {
            RunLoopEvent events[2];
            bool wokenUp = false;
            int eventCount = 0;
            {
                Threading::MutexGuard guard(*registryLock);
                eventCount = translate(report, events, wokenUp);
            }
            if (wokenUp)
                return kWokenUp;
            for (int i = 0; i < eventCount; ++i)
                dispatch(events[i]);
        }
        if (unlimited)
            continue;
        const uint64_t elapsedMs = static_cast<uint64_t>(Threading::nowNanoseconds() - start) / 1000000u;
        if (elapsedMs > timeoutMs)
            return kTimedOut;
        // A remainder of exactly 0 polls once more.
        remaining = timeoutMs - elapsedMs;
    }
}

int KQueueRunLoop::wakeUp()
{
    RunLoopEvent trigger;
    trigger.ident = kWakeUpIdent;
    trigger.filter = EVFILT_USER;
    trigger.fflags = NOTE_TRIGGER;
    return submit(trigger);
}

int KQueueRunLoop::translate(const epoll_event& report, RunLoopEvent events[2], bool& wokenUp)
{
    const int descriptor = report.data.fd;
    auto found = watches.find(descriptor);
    if (found == watches.end())
    {
        // Nothing of ours any more: never let it report again.
        ::epoll_ctl(eventDescriptor, EPOLL_CTL_DEL, descriptor, nullptr);
        return 0;
    }
    Watch& watch = found->second;
    const uint32_t flags = report.events;

    if (watch.kind == Watch::kWakeUp)
    {
        // Reading resets the counter: any number of wake-ups since the last run collapse into this one.
        uint64_t value = 0;
        [[maybe_unused]] const ssize_t drained = ::read(descriptor, &value, sizeof value);
        wokenUp = true;
        return 0;
    }

    if (watch.kind == Watch::kProcess)
    {
        RunLoopEvent& exited = events[0];
        exited = RunLoopEvent();
        exited.ident = watch.ident;
        exited.filter = EVFILT_PROC;
        exited.flags = EV_CLEAR | EV_EOF;
        exited.fflags = NOTE_EXIT;
        // A pidfd stays readable after the exit: it goes now, so the exit is reported once.
        forgetProcess(watch.ident);
        return 1;
    }

    int count = 0;
    // Each report ends what it reports (one-shot), so a readiness nobody asks for again is never repeated.
    const bool readReady = watch.readPending && (flags & (EPOLLIN | EPOLLHUP | EPOLLRDHUP | EPOLLERR)) != 0;
    const bool writeReady = watch.writePending && (flags & (EPOLLOUT | EPOLLHUP | EPOLLERR)) != 0;
    if (readReady)
    {
        watch.readPending = false;
        const bool endOfData = (flags & (EPOLLHUP | EPOLLRDHUP)) != 0;
        int available = 0;
        const bool known = ::ioctl(descriptor, FIONREAD, &available) == 0 && (available > 0 || endOfData);
        RunLoopEvent& readable = events[count++];
        readable = RunLoopEvent();
        readable.ident = watch.ident;
        readable.filter = EVFILT_READ;
        readable.flags = EV_ONESHOT | EV_CLEAR | (endOfData ? EV_EOF : 0);
        // Where the descriptor cannot tell what is waiting, the read asks for the whole remainder.
        readable.data = known ? available : INT64_MAX;
    }
    if (writeReady)
    {
        watch.writePending = false;
        RunLoopEvent& writable = events[count++];
        writable = RunLoopEvent();
        writable.ident = watch.ident;
        writable.filter = EVFILT_WRITE;
        // A pipe whose reader has gone reports an error on its writing end, a socket a hang-up.
        writable.flags = EV_ONESHOT | EV_CLEAR | ((flags & (EPOLLHUP | EPOLLERR)) != 0 ? EV_EOF : 0);
        // The kernel takes what fits into a non-blocking write.
        writable.data = INT64_MAX;
    }
    applyChannelInterest(descriptor);
    return count;
}

int KQueueRunLoop::applyChannelInterest(int fd)
{
    auto found = watches.find(fd);
    if (found == watches.end())
        return 0;
    epoll_event registration{};
    registration.events = (found->second.readPending ? (EPOLLIN | EPOLLRDHUP) : 0u)
                          | (found->second.writePending ? EPOLLOUT : 0u);
    registration.data.fd = fd;
    if (registration.events == 0)
    {
        // ENOENT or EBADF: closing the descriptor has already removed it.
        ::epoll_ctl(eventDescriptor, EPOLL_CTL_DEL, fd, nullptr);
        watches.erase(found);
        return 0;
    }
    if (::epoll_ctl(eventDescriptor, EPOLL_CTL_MOD, fd, &registration) == 0)
        return 0;
    if (errno == ENOENT && ::epoll_ctl(eventDescriptor, EPOLL_CTL_ADD, fd, &registration) == 0)
        return 0;
    return -1;
}

int KQueueRunLoop::submit(const RunLoopEvent& change)
{
    if (!registryLock)
    {
        errno = EBADF;
        return -1;
    }
    Threading::MutexGuard guard(*registryLock);
    if (eventDescriptor == -1)
    {
        errno = EBADF;
        return -1;
    }
    switch (change.filter)
    {
    case EVFILT_USER:
    {
        if ((change.fflags & NOTE_TRIGGER) == 0)
            return 0;
        const uint64_t one = 1;
        // EAGAIN: the counter is full, so a wake-up is pending anyway.
        if (::write(wakeUpDescriptor, &one, sizeof one) == static_cast<ssize_t>(sizeof one) || errno == EAGAIN)
            return 0;
        return -1;
    }
    case EVFILT_PROC:
        return submitProcess(change);
    case EVFILT_READ:
    case EVFILT_WRITE:
    {
        if (change.ident > static_cast<uint64_t>(INT_MAX))
        {
            errno = EBADF;
            return -1;
        }
        const int fd = static_cast<int>(change.ident);
        auto [position, inserted] = watches.try_emplace(fd);
        Watch& watch = position->second;
        if (inserted)
            watch.ident = change.ident;
        else if (watch.kind != Watch::kChannel)
        {
            errno = EBADF;
            return -1;
        }
        bool& pending = change.filter == EVFILT_READ ? watch.readPending : watch.writePending;
        const bool before = pending;
        if (change.flags & EV_DELETE)
            pending = false;
        else if (change.flags & EV_ADD)
            pending = true;
        if (applyChannelInterest(fd) == 0)
            return 0;
        const int error = errno;
        pending = before;
        if (!watch.readPending && !watch.writePending)
            watches.erase(fd);
        errno = error;
        return -1;
    }
    default:
        errno = EINVAL;
        return -1;
    }
}

int KQueueRunLoop::submitProcess(const RunLoopEvent& change)
{
    const uint64_t processId = change.ident;
    if (change.flags & EV_DELETE)
    {
        if (processDescriptors.find(processId) == processDescriptors.end())
        {
            errno = ENOENT;
            return -1;
        }
        forgetProcess(processId);
        return 0;
    }
    if ((change.flags & EV_ADD) == 0 || processDescriptors.count(processId) != 0)
        return 0;
    // pidfds are opened close-on-exec.
    const int descriptor = openProcessDescriptor(processId);
    if (descriptor < 0)
        return -1;
    epoll_event registration{};
    registration.events = EPOLLIN;
    registration.data.fd = descriptor;
    if (::epoll_ctl(eventDescriptor, EPOLL_CTL_ADD, descriptor, &registration) != 0)
    {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    Watch watch;
    watch.kind = Watch::kProcess;
    watch.ident = processId;
    watches[descriptor] = watch;
    processDescriptors[processId] = descriptor;
    return 0;
}

void KQueueRunLoop::forgetProcess(uint64_t processId)
{
    auto found = processDescriptors.find(processId);
    if (found == processDescriptors.end())
        return;
    const int descriptor = found->second;
    processDescriptors.erase(found);
    watches.erase(descriptor);
    ::epoll_ctl(eventDescriptor, EPOLL_CTL_DEL, descriptor, nullptr);
    ::close(descriptor);
}

std::optional<uint64_t> KQueueRunLoop::addHandler(HandlerRecord record)
{
    const uint64_t key = eventKey(record.event);
    Threading::MutexGuard guard(*registryLock);
    if (!handlers.try_emplace(key, std::move(record)).second)
        return std::nullopt;
    return key;
}

void KQueueRunLoop::removeHandler(const RunLoopEvent& event)
{
    HandlerCallback removed;
    {
        Threading::MutexGuard guard(*registryLock);
        auto found = handlers.find(eventKey(event));
        if (found == handlers.end())
            return;
        removed = std::move(found->second.callback);
        handlers.erase(found);
    }
}

void KQueueRunLoop::dispatch(const RunLoopEvent& event)
{
    HandlerCallback callback;
    {
        Threading::MutexGuard guard(*registryLock);
        auto found = handlers.find(eventKey(event));
        if (found == handlers.end())
            return;
        if (found->second.event.filter == EVFILT_PROC)
        {
            callback = std::move(found->second.callback);
            handlers.erase(found);
        }
        else
            callback = found->second.callback;
    }
    if (callback)
        callback(event);
}

uint64_t KQueueRunLoop::addProcessExitMonitor(uint64_t processId, std::function<void()> callback)
{
    HandlerRecord record;
    record.callback = [callback = std::move(callback)](const RunLoopEvent&) {
        if (callback)
            callback();
    };
    record.event.ident = processId;
    record.event.filter = EVFILT_PROC;
    record.event.flags = EV_ADD | EV_CLEAR;
    record.event.fflags = NOTE_EXIT;
    const RunLoopEvent event = record.event;

    const std::optional<uint64_t> key = addHandler(std::move(record));
    if (!key)
        return 0;
    if (submit(event) == 0)
        return *key;
    // Refused by the system: the record goes too, or the process could never be monitored again.
    removeHandler(event);
    return 0;
}

bool KQueueRunLoop::removeProcessExitMonitor(uint64_t monitorId)
{
    HandlerCallback removed;
    int result = -1;
    {
        Threading::MutexGuard guard(*registryLock);
        auto found = handlers.find(monitorId);
        if (found == handlers.end() || found->second.event.filter != EVFILT_PROC)
            return false;
        RunLoopEvent change = found->second.event;
        change.flags = EV_DELETE;
        result = submit(change);
        // ENOENT: the exit is being delivered right now; with its record gone it will not be reported, which is
        // what the caller asked for.
        if (result != 0 && errno == ENOENT)
            result = 0;
        removed = std::move(found->second.callback);
        handlers.erase(found);
    }
    return result == 0;
}

} // namespace Morvellan::Dispatcher::Detail
