// Plain threads of the thread kit: created parked, started on demand, joined by their owner.
#pragma once

#include <cstdint>
#include <memory>
#include <pthread.h>
#include <string_view>

namespace Morvellan::Threading {

class IRunnable
{
public:
    virtual ~IRunnable() = default;
    virtual void run() = 0;
};

class IThread
{
public:
    IThread() = default;
    IThread(const IThread&) = delete;
    IThread& operator=(const IThread&) = delete;
    virtual ~IThread() = default;

    // Returns once the thread has named itself; false when it was started before or does not exist.
    virtual bool start() = 0;
    // Waits for the runnable to return.
    virtual void join() = 0;
    // 0: normal low, 1: normal default, 2: round robin 35, other kinds change nothing. The system's result.
    virtual int setPriority(int32_t kind) = 0;
    // Affinity tags are recorded, threads are not pinned; 0.
    virtual int setAffinity(int32_t tag) = 0;
};

class Thread final : public IThread
{
public:
    // Null when the system thread cannot be made. The thread exists but runs nothing until start.
    static std::unique_ptr<Thread> create(std::string_view name, std::unique_ptr<IRunnable> runnable);
    // A thread never started ends without running; a started one not joined is detached, also when this runs on the
    // thread itself (cancelling would unwind a thread that may hold locks).
    ~Thread() override;

    bool start() override;
    void join() override;
    int setPriority(int32_t kind) override;
    int setAffinity(int32_t tag) override;

    int32_t getAffinityTag() const { return affinityTag; }

    struct Shared;

private:
    Thread() = default;

    static void* entry(void* shared);

    std::shared_ptr<Shared> shared;
    pthread_t handle{};
    bool hasHandle = false;
    bool started = false;
    int32_t affinityTag = 0;
};

} // namespace Morvellan::Threading
