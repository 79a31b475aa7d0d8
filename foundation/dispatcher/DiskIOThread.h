// One thread per mounted volume that carries out the asynchronous reads and writes of regular files with blocking
// calls, one at a time, in the order they were queued.
#pragma once

#include "foundation/dispatcher/AsyncIO.h"
#include "foundation/thread/ThreadingPrimitives.h"
#include "foundation/thread/ThreadingThread.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace Morvellan::Dispatcher::Detail {

class DiskIOThread
{
public:
    static constexpr std::string_view kNamePrefix = "com.morvellan.dispatcher.diskIO: ";

    // The thread is running when this returns; null when its lock, semaphore or thread cannot be made.
    static std::unique_ptr<DiskIOThread> create(std::string_view mountPoint);
    // Stops the thread (see stop).
    ~DiskIOThread();

    DiskIOThread(const DiskIOThread&) = delete;
    DiskIOThread& operator=(const DiskIOThread&) = delete;

    // The channel is kept alive until the request has been answered.
    void queueRead(const AsyncIO::Request& request, std::shared_ptr<const AsyncIO::Channel::Data> channel,
                   AsyncIO::ReadCallback callback);
    void queueWrite(const AsyncIO::Request& request, std::shared_ptr<const AsyncIO::Channel::Data> channel,
                    AsyncIO::WriteCallback callback);

    // Every request queued before the stop is still carried out and answered, so no write is lost and no caller
    // waits for a response that never comes; a request that slips in after the thread has ended is answered as
    // failed. Then the thread is joined. Safe to call twice.
    void stop();

    // "com.morvellan.dispatcher.diskIO: " and the mount point; the kernel keeps only the first 15 bytes.
    const std::string& getName() const { return name; }
    // The full name of the disk-I/O thread calling this; empty on any other thread.
    static std::string_view currentThreadName();

private:
    enum Operation : int
    {
        kRead = 1,
        kWrite = 2
    };

    struct Entry
    {
        AsyncIO::Request request;
        std::shared_ptr<const AsyncIO::Channel::Data> channel;
        Operation operation = kRead;
        AsyncIO::ReadCallback readCallback;
        AsyncIO::WriteCallback writeCallback;
    };

    explicit DiskIOThread(std::string name);

    void append(Entry entry);
    void body();
    static void perform(Entry& entry);
    static void answer(Entry& entry, uint64_t transferred, uint8_t status);

    std::string name;
    std::deque<Entry> entries;
    std::unique_ptr<Threading::Mutex> lock;
    std::unique_ptr<Threading::Semaphore> semaphore;
    std::atomic<bool> stopping{false};
    std::unique_ptr<Threading::Thread> thread;
};

} // namespace Morvellan::Dispatcher::Detail
