// Named threads: start gate and priority, naming, joining, self-destruction; thread-local slots; counted locks.
#include "foundation/base/threads/FLockObject.h"
#include "foundation/base/threads/FThread.h"
#include "foundation/base/threads/Semaphore.h"
#include "foundation/base/threads/ThreadLocalSlot.h"
#include "foundation/base/threads/linux/ThreadScheduling.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sched.h>
#include <string>
#include <thread>

using namespace Morvellan;
using namespace Morvellan::Base::Thread;

namespace {

// Records what the body saw of its own scheduling and name.
class ProbeThread : public FThread
{
public:
    explicit ProbeThread(const char* name) : FThread(name, 0) {}

    int32_t run() override
    {
        sched_param parameters{};
        pthread_getschedparam(pthread_self(), &policy, &parameters);
        schedPriority = parameters.sched_priority;
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        systemName = buffer;
        ranOnItself = isCurrentThread();
        return 42;
    }

    int policy = -1;
    int schedPriority = -1;
    std::string systemName;
    bool ranOnItself = false;
};

bool realTimeAllowed()
{
    bool allowed = false;
    std::thread([&] {
        sched_param parameters{};
        parameters.sched_priority = 35;
        allowed = pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) == 0;
    }).join();
    return allowed;
}

} // namespace

TEST(FThreadTest, RunsNamedAndJoins)
{
    ProbeThread thread("AudioExportWorkerThread");
    EXPECT_EQ(thread.getState(), FThreadBase::kNotRunning);
    ASSERT_EQ(thread.start(), 0);
    EXPECT_EQ(thread.getState(), FThreadBase::kStarted);
    EXPECT_TRUE(thread.waitDead());
    EXPECT_EQ(thread.systemName, "AudioExportWork"); // 15 bytes kept by the kernel
    EXPECT_STREQ(thread.getNameString().narrowText(), "AudioExportWorkerThread");
    EXPECT_TRUE(thread.ranOnItself);
    EXPECT_FALSE(thread.isCurrentThread());
    EXPECT_TRUE(thread.waitDead()); // after the join: nothing left to join
}

TEST(FThreadTest, NameIsCutOnACharacterBoundary)
{
    ProbeThread thread("Aufnahme\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"); // 8 + 4 x 2 bytes
    thread.start();
    thread.waitDead();
    EXPECT_EQ(thread.systemName, "Aufnahme\xC3\xBC\xC3\xBC\xC3\xBC");
}

TEST(FThreadTest, EmptyNameKeepsTheSystemDefault)
{
    char processName[32] = {};
    pthread_getname_np(pthread_self(), processName, sizeof processName);
    ProbeThread thread("");
    thread.start();
    thread.waitDead();
    EXPECT_EQ(thread.systemName, processName);
}

TEST(FThreadTest, StartsAtTheMappedPriority)
{
    const bool realTime = realTimeAllowed();
    for (int32_t level : {1, 2, 3, 5, 0, 6})
    {
        ProbeThread thread("Prio");
        EXPECT_FALSE(thread.setPriority(level)); // not started: stored only
        EXPECT_EQ(thread.getPriority(), level);
        ASSERT_EQ(thread.start(), 0);
        thread.waitDead();
        const SchedulingChoice wanted = schedulingForLevel(level);
        if (wanted.policy == SCHED_OTHER || realTime)
        {
            EXPECT_EQ(thread.policy, wanted.policy) << level;
            EXPECT_EQ(thread.schedPriority, wanted.priority) << level;
        }
        else
        {
            // Refused: the thread still runs, with the normal policy.
            EXPECT_EQ(thread.policy, SCHED_OTHER) << level;
            EXPECT_EQ(thread.schedPriority, 0) << level;
        }
    }
}

TEST(FThreadTest, LevelTable)
{
    struct Case { int32_t level; int policy; int priority; };
    const Case cases[] = {{1, SCHED_OTHER, 0}, {2, SCHED_OTHER, 0}, {3, SCHED_RR, 35},
                          {4, SCHED_RR, 39},   {5, SCHED_RR, 48},   {0, SCHED_OTHER, 0},
                          {6, SCHED_OTHER, 0}};
    for (const Case& c : cases)
    {
        SchedulingChoice choice = schedulingForLevel(c.level);
        EXPECT_EQ(choice.policy, c.policy) << c.level;
        EXPECT_EQ(choice.priority, c.priority) << c.level;
    }
}

TEST(FThreadTest, SetPriorityOnARunningThreadReportsWhetherItHolds)
{
    struct Waiting : FThread
    {
        Waiting() : FThread("Waiting", 0) { createSemaphore(release, 0); }
        ~Waiting() override { destroySemaphore(release); }
        int32_t run() override
        {
            waitSemaphore(release);
            return 0;
        }
        Semaphore release = nullptr;
    } thread;
    ASSERT_EQ(thread.start(), 0);
    EXPECT_EQ(thread.start(), EBUSY); // still attached to the first thread
    EXPECT_TRUE(thread.setPriority(1));
    EXPECT_EQ(thread.setPriority(4), realTimeAllowed());
    int policy = -1;
    sched_param parameters{};
    pthread_getschedparam(thread.getHandle(), &policy, &parameters);
    EXPECT_EQ(policy, realTimeAllowed() ? SCHED_RR : SCHED_OTHER);
    signalSemaphore(thread.release, 1);
    EXPECT_TRUE(thread.waitDead());
}

namespace {

// Gives up real-time rights (the capability and the rlimit), then asks for level 5.
[[noreturn]] void startWithoutRealTimeRights()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    syscall(SYS_capget, &header, data);
    data[0].effective &= ~(1u << CAP_SYS_NICE);
    syscall(SYS_capset, &header, data);
    rlimit none{0, 0};
    setrlimit(RLIMIT_RTPRIO, &none);
    if (realTimeAllowed())
        std::_Exit(2);
    ProbeThread thread("Refused");
    thread.setPriority(5);
    const bool started = thread.start() == 0;
    const bool applied = thread.setPriority(5);
    thread.waitDead();
    const bool ok = started && !applied && thread.policy == SCHED_OTHER && thread.schedPriority == 0;
    std::_Exit(ok ? 0 : 1);
}

} // namespace

TEST(FThreadTest, RefusedRealTimeFallsBackToNormalScheduling)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithoutRealTimeRights(), ::testing::ExitedWithCode(0), "");
}

TEST(FThreadTest, NeverStartedThreadIsDeadAtOnce)
{
    ProbeThread thread("Idle");
    EXPECT_TRUE(thread.waitDead());
    EXPECT_EQ(thread.getHandle(), pthread_t{});
}

TEST(FThreadTest, ThreadMayDestroyItsOwnObject)
{
    // The destructor runs on the thread itself: it must detach, not cancel, so the body goes on after it.
    static Semaphore done = nullptr;
    static std::atomic<bool> continued{false};
    struct SelfDeleting : FThread
    {
        SelfDeleting() : FThread("SelfDeleting", 0) {}
        int32_t run() override
        {
            delete this;
            continued = true;
            signalSemaphore(done, 1);
            return 0;
        }
    };
    createSemaphore(done, 0);
    (new SelfDeleting)->start();
    EXPECT_TRUE(waitSemaphore(done, 5000));
    EXPECT_TRUE(continued.load());
    destroySemaphore(done);
}

TEST(FThreadTest, ObserverIsToldOfCreationAndDestruction)
{
    struct Observer : IThreadObserver
    {
        void threadCreated(FThreadBase* t) override { created = t; }
        void threadDestroyed(FThreadBase* t) override { destroyed = t; }
        FThreadBase* created = nullptr;
        FThreadBase* destroyed = nullptr;
    } observer;
    FThreadBase::setThreadObserver(&observer);
    FThreadBase* address = nullptr;
    {
        ProbeThread thread("Observed");
        address = &thread;
        EXPECT_EQ(observer.created, address);
    }
    EXPECT_EQ(observer.destroyed, address);
    FThreadBase::setThreadObserver(nullptr);
}

TEST(FThreadTest, SleepWaitsAtLeastTheTime)
{
    auto start = std::chrono::steady_clock::now();
    FThreadBase::sleep(15);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
}

namespace {

class Counted : public FObject
{
public:
    explicit Counted(std::atomic<int>& destroyed) : destroyed(destroyed) {}
    ~Counted() override { destroyed++; }
    std::atomic<int>& destroyed;
};

} // namespace

TEST(ThreadLocalSlotTest, EachThreadHoldsItsOwnObjectReleasedAtThreadEnd)
{
    ThreadLocalSlot* slot = ThreadLocalSlot::create();
    ASSERT_NE(slot, nullptr);
    std::atomic<int> destroyed{0};
    auto* mine = new Counted(destroyed);
    EXPECT_TRUE(slot->set(mine));
    EXPECT_EQ(slot->get(), mine);

    std::thread([&] {
        EXPECT_EQ(slot->get(), nullptr);
        auto* theirs = new Counted(destroyed);
        slot->set(theirs);
        theirs->release(); // the slot holds the last reference
    }).join();
    EXPECT_EQ(destroyed.load(), 1);

    EXPECT_TRUE(slot->set(nullptr)); // releases the slot's reference
    EXPECT_EQ(mine->release(), 0u);
    EXPECT_EQ(destroyed.load(), 2);
    delete slot;
}

TEST(FLockObjectTest, IsACountedRecursiveLock)
{
    auto* lock = new FLockObject("FLock");
    EXPECT_STREQ(lock->className(), "FLockObject");
    EXPECT_TRUE(lock->isTypeOf("FObject", true));
    EXPECT_FALSE(lock->isTypeOf("FObject", false));
    lock->lock();
    EXPECT_TRUE(lock->trylock());
    lock->unlock();
    bool other = true;
    std::thread([&] { other = lock->trylock(); }).join();
    EXPECT_FALSE(other);
    lock->unlock();
    EXPECT_EQ(lock->release(), 0u);
}
