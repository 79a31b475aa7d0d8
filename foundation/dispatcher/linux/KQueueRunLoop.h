// The dispatcher's run loop on Linux: the kernel-event vocabulary of the run loop (filters, one-shot channel
// readiness, a user wake-up event, process exits) carried by one epoll set, an eventfd and pidfds.
#pragma once

#include "foundation/dispatcher/DiskIOThread.h"
#include "foundation/dispatcher/IRunLoop.h"
#include "foundation/dispatcher/RunLoopEvent.h"
#include "foundation/thread/ThreadingPrimitives.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct epoll_event;

namespace Morvellan::Dispatcher::Detail {

class KQueueRunLoop final : public IRunLoop
{
public:
    using HandlerCallback = std::function<void(const RunLoopEvent&)>;

    struct HandlerRecord
    {
        HandlerCallback callback;
        RunLoopEvent event; // as registered
    };

    // Check isValid: the event set may not have been made.
    KQueueRunLoop();
    // Closes the event set, lets every disk-I/O thread finish and answer what it has queued, then drops the
    // channels and the handlers still registered, uncalled.
    ~KQueueRunLoop() override;

    bool isValid() const { return eventDescriptor != -1; }

    int run(uint64_t timeoutMs) override;
    int wakeUp() override;
    uint64_t addProcessExitMonitor(uint64_t processId, std::function<void()> callback) override;
    bool removeProcessExitMonitor(uint64_t monitorId) override;

    AsyncIO::Channel::Data* openChannel(AsyncIO::Channel channel, int mode) override;
    bool closeChannel(AsyncIO::Channel channel) override;
    bool asyncRead(AsyncIO::Request request, AsyncIO::ReadCallback callback) override;
    bool asyncWrite(AsyncIO::Request request, AsyncIO::WriteCallback callback) override;

    // The key of the new record; nothing when a handler for the same (filter, ident) exists.
    std::optional<uint64_t> addHandler(HandlerRecord record);
    // Forgets the handler of the event's (filter, ident) without telling the kernel.
    void removeHandler(const RunLoopEvent& event);
    // Applies one change (EV_ADD or EV_DELETE of a filter, NOTE_TRIGGER of the user event) without blocking;
    // 0 on success, -1 with errno set otherwise.
    int submit(const RunLoopEvent& change);
    // Calls the handler registered for the event, outside the registry lock; a process exit is reported once.
    void dispatch(const RunLoopEvent& event);

    // The mount points of the disk-I/O threads made so far, in creation order.
    std::vector<std::string> diskIOMountPoints() const;

private:
    // What one descriptor of the epoll set carries. A channel descriptor has a single registration whose interest
    // is the union of its pending read and write.
    struct Watch
    {
        enum Kind
        {
            kWakeUp,
            kProcess,
            kChannel
        };
        Kind kind = kChannel;
        uint64_t ident = 0; // the process id for a process, the descriptor for a channel
        bool readPending = false;
        bool writePending = false;
    };

    // Turns one epoll report into the run loop's events (at most a read and a write). Under the registry lock.
    int translate(const epoll_event& report, RunLoopEvent events[2], bool& wokenUp);
    int applyChannelInterest(int fd);
    int submitProcess(const RunLoopEvent& change);
    void forgetProcess(uint64_t processId);
    DiskIOThread* diskThreadFor(const std::string& mountPoint);
    std::shared_ptr<AsyncIO::Channel::Data> findChannel(const AsyncIO::Channel::Data* channel);
    // Registers the readiness handler of a pipe or socket request and arms its filter; false, with nothing left
    // registered, when either step is refused.
    bool armChannelHandler(HandlerRecord record);
    void closeDescriptors();

    int eventDescriptor = -1; // the epoll set
    int wakeUpDescriptor = -1; // eventfd
    std::map<uint64_t, HandlerRecord> handlers;
    std::unique_ptr<Threading::Mutex> registryLock;
    std::map<int, Watch> watches;
    std::map<uint64_t, int> processDescriptors; // process id -> pidfd
    std::map<int, std::shared_ptr<AsyncIO::Channel::Data>> channels;
    std::vector<std::pair<std::string, std::unique_ptr<DiskIOThread>>> diskThreads;
    std::unique_ptr<Threading::Mutex> diskThreadLock;
    bool diskThreadsClosing = false; // under diskThreadLock: no new thread once destruction has begun
};

} // namespace Morvellan::Dispatcher::Detail
