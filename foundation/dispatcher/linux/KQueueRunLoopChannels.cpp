// Asynchronous channel I/O of the run loop: watched descriptors are read and written on the running thread when
// ready, regular files go to the disk-I/O thread of their volume.
#include "foundation/dispatcher/linux/FileSystemInformation.h"
#include "foundation/dispatcher/linux/KQueueRunLoop.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Morvellan::Dispatcher::Detail {

using namespace KernelEvent;

namespace {

// Shared by every copy of a channel handler, so a request that waits for several readiness reports keeps its
// progress in one place.
template <typename Response, typename Callback>
struct PendingRequest
{
    std::shared_ptr<AsyncIO::Channel::Data> channel;
    Callback callback;
    Response response;
};

using PendingRead = PendingRequest<AsyncIO::ReadResponse, AsyncIO::ReadCallback>;
using PendingWrite = PendingRequest<AsyncIO::WriteResponse, AsyncIO::WriteCallback>;

RunLoopEvent readinessEvent(int fd, int16_t filter)
{
    RunLoopEvent event;
    event.ident = static_cast<uint64_t>(fd);
    event.filter = filter;
    event.flags = EV_ADD | EV_ONESHOT | EV_CLEAR;
    return event;
}

uint64_t boundedByEvent(uint64_t remaining, const RunLoopEvent& event)
{
    return event.data < 0 ? remaining : std::min(remaining, static_cast<uint64_t>(event.data));
}

void onReadable(KQueueRunLoop& runLoop, PendingRead& pending, const RunLoopEvent& event)
{
    AsyncIO::ReadResponse& response = pending.response;
    const bool endOfData = (event.flags & EV_EOF) != 0;
    const uint64_t count = boundedByEvent(response.size - response.transferred, event);
    ssize_t result;
    do
        result = ::read(pending.channel->fd, static_cast<char*>(response.buffer) + response.transferred, count);
    while (result < 0 && errno == EINTR);

    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !endOfData)
    {
        // Someone else drained the descriptor since it was reported: wait for the next readiness.
        if (runLoop.submit(readinessEvent(pending.channel->fd, EVFILT_READ)) == 0)
            return;
    }
    if (result < 0)
        response.status = AsyncIO::kFailed;
    else
    {
        response.transferred += static_cast<uint64_t>(result);
        response.status = endOfData ? AsyncIO::kEndOfData : AsyncIO::kTransferred;
    }
    runLoop.removeHandler(event);
    pending.callback(response);
}

void onWritable(KQueueRunLoop& runLoop, PendingWrite& pending, const RunLoopEvent& event)
{
    AsyncIO::WriteResponse& response = pending.response;
    if (event.flags & EV_EOF)
        response.status = AsyncIO::kEndOfData;
    else
    {
        const uint64_t count = boundedByEvent(response.size - response.transferred, event);
        ssize_t result;
        do
            result = ::write(pending.channel->fd, static_cast<const char*>(response.buffer) + response.transferred,
                             count);
        while (result < 0 && errno == EINTR);

        if (result < 0 && errno == EPIPE)
        {
            // The reader went away between the report and the write.
            response.status = AsyncIO::kEndOfData;
        }
        else if (result < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            response.status = AsyncIO::kFailed;
        }
        else
        {
            if (result > 0)
                response.transferred += static_cast<uint64_t>(result);
            response.status = AsyncIO::kTransferred;
            if (response.transferred < response.size)
            {
                if (runLoop.submit(readinessEvent(pending.channel->fd, EVFILT_WRITE)) == 0)
                    return;
                response.status = AsyncIO::kFailed;
            }
        }
    }
    runLoop.removeHandler(event);
    pending.callback(response);
}

} // namespace

AsyncIO::Channel::Data* KQueueRunLoop::openChannel(AsyncIO::Channel channel, int mode)
{
    if (channel.type == AsyncIO::Channel::kNone)
        return nullptr;
    auto data = std::make_shared<AsyncIO::Channel::Data>();
    data->fd = channel.fd;
    data->type = channel.type;
    data->mode = mode;
    {
        Threading::MutexGuard guard(*registryLock);
        if (!channels.try_emplace(channel.fd, data).second)
            return nullptr;
    }
    // Failures of the descriptor settings are not fatal: the channel still works, only less well.
    if (channel.type != AsyncIO::Channel::kRegularFile)
        ::fcntl(channel.fd, F_SETFL, O_NONBLOCK);
    else
    {
        // Linux has no persistent uncached mode for ordinary buffers; the cached pages are released instead.
        ::posix_fadvise(channel.fd, 0, 0, POSIX_FADV_DONTNEED);
        readFileSystemInformation(channel.fd, data->fileSystem);
    }
    return data.get();
}

bool KQueueRunLoop::closeChannel(AsyncIO::Channel channel)
{
    std::shared_ptr<AsyncIO::Channel::Data> closed;
    std::vector<HandlerCallback> dropped;
    {
        Threading::MutexGuard guard(*registryLock);
        auto found = channels.find(channel.fd);
        if (found == channels.end())
            return false;
        closed = std::move(found->second);
        channels.erase(found);
        if (closed->type != AsyncIO::Channel::kRegularFile)
        {
            for (auto handler = handlers.begin(); handler != handlers.end();)
            {
                const RunLoopEvent& registered = handler->second.event;
                const bool readiness = registered.filter == EVFILT_READ || registered.filter == EVFILT_WRITE;
                if (readiness && registered.ident == static_cast<uint64_t>(channel.fd))
                {
                    RunLoopEvent change = registered;
                    change.flags = EV_DELETE;
                    submit(change);
                    dropped.push_back(std::move(handler->second.callback));
                    handler = handlers.erase(handler);
                }
                else
                    ++handler;
            }
        }
    }
    // The dropped callbacks and, unless a queued file request still holds it, the channel data go here, uncalled
    // and outside the lock.
    return true;
}

std::shared_ptr<AsyncIO::Channel::Data> KQueueRunLoop::findChannel(const AsyncIO::Channel::Data* channel)
{
    if (!channel)
        return nullptr;
    // Matched by address, never by dereferencing: a request may name a channel that has been closed.
    Threading::MutexGuard guard(*registryLock);
    auto found = std::find_if(channels.begin(), channels.end(),
                              [channel](const auto& entry) { return entry.second.get() == channel; });
    return found == channels.end() ? nullptr : found->second;
}

DiskIOThread* KQueueRunLoop::diskThreadFor(const std::string& mountPoint)
{
    Threading::MutexGuard guard(*diskThreadLock);
    if (diskThreadsClosing)
        return nullptr;
    for (auto& [path, thread] : diskThreads)
        if (path == mountPoint)
            return thread.get();
    std::unique_ptr<DiskIOThread> thread = DiskIOThread::create(mountPoint);
    if (!thread)
        return nullptr;
    diskThreads.emplace_back(mountPoint, std::move(thread));
    return diskThreads.back().second.get();
}

std::vector<std::string> KQueueRunLoop::diskIOMountPoints() const
{
    std::vector<std::string> result;
    Threading::MutexGuard guard(*diskThreadLock);
    for (const auto& [path, thread] : diskThreads)
        result.push_back(path);
    return result;
}

bool KQueueRunLoop::asyncRead(AsyncIO::Request request, AsyncIO::ReadCallback callback)
{
    std::shared_ptr<AsyncIO::Channel::Data> channel = findChannel(request.channel);
    if (!channel || channel->mode == AsyncIO::Channel::kWriteOnly)
        return false;
    if (channel->type == AsyncIO::Channel::kRegularFile)
    {
        DiskIOThread* thread = diskThreadFor(channel->fileSystem.f_mntonname);
        if (!thread)
            return false;
        thread->queueRead(request, std::move(channel), std::move(callback));
        return true;
    }

    auto pending = std::make_shared<PendingRead>();
    pending->channel = channel;
    pending->callback = std::move(callback);
    pending->response = AsyncIO::ReadResponse{request.channel, request.buffer, request.size, 0, AsyncIO::kFailed};
    HandlerRecord record;
    record.event = readinessEvent(channel->fd, EVFILT_READ);
    record.callback = [this, pending](const RunLoopEvent& event) { onReadable(*this, *pending, event); };
    return armChannelHandler(std::move(record));
}

bool KQueueRunLoop::asyncWrite(AsyncIO::Request request, AsyncIO::WriteCallback callback)
{
    std::shared_ptr<AsyncIO::Channel::Data> channel = findChannel(request.channel);
    if (!channel || channel->mode == AsyncIO::Channel::kReadOnly)
        return false;
    if (channel->type == AsyncIO::Channel::kRegularFile)
    {
        DiskIOThread* thread = diskThreadFor(channel->fileSystem.f_mntonname);
        if (!thread)
            return false;
        thread->queueWrite(request, std::move(channel), std::move(callback));
        return true;
    }

    auto pending = std::make_shared<PendingWrite>();
    pending->channel = channel;
    pending->callback = std::move(callback);
    pending->response = AsyncIO::WriteResponse{request.channel, request.buffer, request.size, 0, AsyncIO::kFailed};
    HandlerRecord record;
    record.event = readinessEvent(channel->fd, EVFILT_WRITE);
    record.callback = [this, pending](const RunLoopEvent& event) { onWritable(*this, *pending, event); };
    return armChannelHandler(std::move(record));
}

bool KQueueRunLoop::armChannelHandler(HandlerRecord record)
{
    const RunLoopEvent event = record.event;
    if (!addHandler(std::move(record)))
        return false;
    if (submit(event) == 0)
        return true;
    // Refused by the system: without its record the descriptor stays open to the next request.
    removeHandler(event);
    return false;
}

} // namespace Morvellan::Dispatcher::Detail
