// The gate behind which idle dispatcher workers wait: the manager opens it for all of them at once with one lock
// hand-over, and reads from the running mask whether none, some or all members are working.
#pragma once

#include <atomic>
#include <cstdint>

namespace Morvellan::Dispatcher::Detail {

// A reader-writer lock whose write hold may be released by another thread than the one that took it (the gate is
// closed on the thread that starts the manager and opened on the manager thread). Readers only pass through.
class GateLock
{
public:
    void readLock();
    void readUnlock();
    void writeLock();
    void writeUnlock();

private:
    static constexpr uint32_t kWriter = 0x80000000u;
    std::atomic<uint32_t> state{0};
};

class ThreadPoolBarrier
{
public:
    static constexpr uint64_t kStopBit = 1ull << 63;

    enum State : int32_t
    {
        kNoneWorking = 0,
        kAllWorking = 1,
        kSomeWorking = 2,
    };

    // Counts, masks and running mask back to 0; the caller then closes the gate.
    void reset();
    // Closes the gate with lock 0 (start).
    void close();
    // Adds a member; answers its bit number.
    int32_t addMember();
    // Worker side: waits until the gate opens. False when the gate is stopping.
    bool arrive(int32_t bit);
    // Worker side, first pass of a new worker: counts it as working without waiting for an opening, so that a
    // worker made while the gate is being opened does not miss that opening. False when the gate is stopping.
    bool enter(int32_t bit);
    // Manager side: lets every waiting worker pass; later arrivals wait for the next opening.
    void open();
    // Sets the stop bit and opens the current lock for good.
    void stop();
    State state() const;
    bool isMemberRunning(int32_t bit) const { return (running.load() & (1ull << bit)) != 0; }
    bool anyRunning() const { return (running.load() & ~kStopBit) != 0; }
    bool isStopping() const { return (running.load() & kStopBit) != 0; }
    int32_t members() const { return memberCount.load(); }

private:
    std::atomic<int32_t> memberCount{0};
    std::atomic<uint64_t> membership{0};
    std::atomic<int32_t> current{0};
    std::atomic<uint64_t> running{0};
    GateLock locks[2];
};

} // namespace Morvellan::Dispatcher::Detail
