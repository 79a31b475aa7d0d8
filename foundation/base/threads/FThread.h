// Named threads with five priority levels; every worker of the program derives from FThread and implements run.
#pragma once

#include "foundation/base/threads/FConditionSignal.h"
#include "foundation/base/text/String.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

namespace Morvellan::Base::Thread {

class FThreadBase;

// Told of every thread object's construction and destruction.
class IThreadObserver
{
public:
    virtual ~IThreadObserver() = default;
    virtual void threadCreated(FThreadBase* thread) = 0;
    virtual void threadDestroyed(FThreadBase* thread) = 0;
};

class FThreadBase
{
public:
    enum State : int32_t { kStarted = 1, kNotRunning = 2 };

    // The name text is not copied for the name pointer; the name string keeps the full text.
    FThreadBase(const char* name, int32_t waitForStop);
    // Detaches a thread that was not joined. Never cancels: cancellation would unwind the C++ frames of the thread.
    virtual ~FThreadBase();

    FThreadBase(const FThreadBase&) = delete;
    FThreadBase& operator=(const FThreadBase&) = delete;

    // 0 when the thread was started, else the system error.
    virtual int32_t start() = 0;
    // The thread's body.
    virtual int32_t run() = 0;

    // Joins the thread (the time argument is not used); true when joined or never started.
    bool waitDead(int32_t milliseconds = -1);
    void cancel();
    bool isCurrentThread() const;
    pthread_t getHandle() const { return handle; }
    // Records the affinity tag; threads are not pinned to processors.
    bool setAffinity();

    int32_t getState() const { return state.load(); }
    int32_t getPriority() const { return priority; }
    const String& getNameString() const { return nameString; }

    // ms < 0 sleeps for good.
    static void sleep(int32_t milliseconds);
    static void setThreadObserver(IThreadObserver* observer);

protected:
    std::atomic<int32_t> state{kNotRunning};
    const char* name;
    int32_t waitForStop;
    int32_t priority = 2;
    int64_t appliedAffinityTag = -1;
    pthread_t handle{};
    int32_t affinityWanted = 0;
    int64_t affinityTag = -1;
    String nameString;
};

class FThread : public FThreadBase
{
public:
    FThread(const char* name, int32_t waitForStop);
    ~FThread() override;

    // Creates the thread held at a start gate, applies the stored priority, then lets it run.
    int32_t start() override;
    // Stores the level (1 to 5) and applies it to a started thread. True when a thread exists and runs with the
    // level's scheduling; false when the system refused real-time scheduling (the thread then runs with the normal one).
    virtual bool setPriority(int32_t level);

private:
    static void* entry(void* self);

    FConditionSignal startGate;
};

} // namespace Morvellan::Base::Thread
