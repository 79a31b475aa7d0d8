// Disk-I/O threads: a locked FIFO of file requests, a semaphore signalled per request and a thread draining both.
#include "foundation/dispatcher/DiskIOThread.h"

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace Morvellan::Dispatcher::Detail {

namespace {

thread_local const std::string* currentDiskThreadName = nullptr;

class DiskIORunnable final : public Threading::IRunnable
{
public:
    explicit DiskIORunnable(std::function<void()> body) : body(std::move(body)) {}
    void run() override { body(); }

private:
    std::function<void()> body;
};

} // namespace

DiskIOThread::DiskIOThread(std::string name) : name(std::move(name)) {}

std::unique_ptr<DiskIOThread> DiskIOThread::create(std::string_view mountPoint)
{
    std::string name(kNamePrefix);
    name.append(mountPoint);
    std::unique_ptr<DiskIOThread> result(new DiskIOThread(std::move(name)));
    result->lock = Threading::Mutex::create();
    result->semaphore = Threading::Semaphore::create(0);
    if (!result->lock || !result->semaphore)
        return nullptr;
    DiskIOThread* self = result.get();
    result->thread = Threading::Thread::create(result->name,
                                               std::make_unique<DiskIORunnable>([self] { self->body(); }));
    if (!result->thread || !result->thread->start())
    {
        result->thread.reset();
        return nullptr;
    }
    return result;
}

DiskIOThread::~DiskIOThread()
{
    stop();
}

void DiskIOThread::queueRead(const AsyncIO::Request& request, std::shared_ptr<const AsyncIO::Channel::Data> channel,
                             AsyncIO::ReadCallback callback)
{
    Entry entry;
    entry.request = request;
    entry.channel = std::move(channel);
    entry.operation = kRead;
    entry.readCallback = std::move(callback);
    append(std::move(entry));
}

void DiskIOThread::queueWrite(const AsyncIO::Request& request, std::shared_ptr<const AsyncIO::Channel::Data> channel,
                              AsyncIO::WriteCallback callback)
{
    Entry entry;
    entry.request = request;
    entry.channel = std::move(channel);
    entry.operation = kWrite;
    entry.writeCallback = std::move(callback);
    append(std::move(entry));
}

void DiskIOThread::append(Entry entry)
{
    {
        Threading::MutexGuard guard(*lock);
        entries.push_back(std::move(entry));
    }
    semaphore->signal(1);
}

void DiskIOThread::stop()
{
    if (thread)
    {
        stopping.store(true);
        semaphore->signal(1);
        thread->join();
        thread.reset();
    }
    // Only a request queued while the thread was ending can be left; it is answered, not dropped.
    for (;;)
    {
        std::optional<Entry> entry;
        {
            Threading::MutexGuard guard(*lock);
            if (entries.empty())
                break;
            entry.emplace(std::move(entries.front()));
            entries.pop_front();
        }
        answer(*entry, 0, AsyncIO::kFailed);
    }
}

std::string_view DiskIOThread::currentThreadName()
{
    return currentDiskThreadName ? std::string_view(*currentDiskThreadName) : std::string_view();
}

void DiskIOThread::body()
{
    currentDiskThreadName = &name;
    for (;;)
    {
        std::optional<Entry> entry;
        {
            Threading::MutexGuard guard(*lock);
            if (!entries.empty())
            {
                entry.emplace(std::move(entries.front()));
                entries.pop_front();
            }
        }
        if (entry)
            perform(*entry);

        bool more = false;
        {
            Threading::MutexGuard guard(*lock);
            more = !entries.empty();
        }
        if (more)
            continue;
        // The stop is honoured only with the list empty, so requests queued before it are all carried out.
        if (stopping.load())
            break;
        semaphore->wait(-1);
    }
    currentDiskThreadName = nullptr;
}

void DiskIOThread::perform(Entry& entry)
{
    const int fd = entry.channel ? entry.channel->fd : -1;
    const size_t size = static_cast<size_t>(entry.request.size);
    ssize_t result = -1;
    if (entry.operation == kRead)
    {
        do
            result = ::read(fd, entry.request.buffer, size);
        while (result < 0 && errno == EINTR);
        if (result < 0)
            answer(entry, 0, AsyncIO::kFailed);
        else
            answer(entry, static_cast<uint64_t>(result), result == 0 ? AsyncIO::kEndOfData : AsyncIO::kTransferred);
    }
    else
    {
        do
            result = ::write(fd, entry.request.buffer, size);
        while (result < 0 && errno == EINTR);
        if (result < 0)
            answer(entry, 0, AsyncIO::kFailed);
        else
            answer(entry, static_cast<uint64_t>(result), AsyncIO::kTransferred);
    }
}

void DiskIOThread::answer(Entry& entry, uint64_t transferred, uint8_t status)
{
    if (entry.operation == kRead)
    {
        AsyncIO::ReadResponse response{entry.request.channel, entry.request.buffer, entry.request.size, transferred,
                                       status};
        if (entry.readCallback)
            entry.readCallback(response);
    }
    else
    {
        AsyncIO::WriteResponse response{entry.request.channel, entry.request.buffer, entry.request.size,
                                        transferred, status};
        if (entry.writeCallback)
            entry.writeCallback(response);
    }
}

} // namespace Morvellan::Dispatcher::Detail
