// The run loop's waiting, wake-ups, timeouts and process-exit monitors.
#include "foundation/dispatcher/RunLoopEvent.h"
#include "foundation/dispatcher/linux/KQueueRunLoop.h"
#include "foundation/dispatcher/tests/RunLoopTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <sys/wait.h>
#include <unistd.h>

namespace Morvellan::Dispatcher::Detail {
namespace {

using namespace std::chrono;
using Testing::CallCounter;
using Testing::LoopThread;

int64_t millisecondsSince(steady_clock::time_point start)
{
    return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

// A child process that lives until its pipe is closed.
struct Child
{
    pid_t pid = -1;
    int release = -1;

    Child()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close(fds[1]);
            char byte;
            [[maybe_unused]] ssize_t ignored = ::read(fds[0], &byte, 1);
            ::_exit(0);
        }
        ::close(fds[0]);
        release = fds[1];
    }
    void exit()
    {
        if (release != -1)
            ::close(release);
        release = -1;
    }
    ~Child()
    {
        exit();
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
};

TEST(RunLoopEventKey, IsFnv1aOverLittleEndianFilterAndIdent)
{
    EXPECT_EQ(eventKey(KernelEvent::EVFILT_USER, 100), 0x5320e1c59f66eea6ull);
    EXPECT_EQ(eventKey(KernelEvent::EVFILT_PROC, 1234), 0x42468e16ee0e48a1ull);
    EXPECT_EQ(eventKey(KernelEvent::EVFILT_READ, 0), 0xfe1d0b1349ced1c3ull);
}

TEST(KQueueRunLoop, NewLoopHasNoPendingWakeUpAndPollsReturnAtOnce)
{
    auto loop = createRunLoop();
    ASSERT_TRUE(loop);
    const auto start = steady_clock::now();
    EXPECT_EQ(loop->run(0), IRunLoop::kTimedOut);
    EXPECT_LT(millisecondsSince(start), 50);
}

TEST(KQueueRunLoop, WakeUpsBeforeARunCollapseIntoOne)
{
    auto loop = createRunLoop();
    ASSERT_TRUE(loop);
    loop->wakeUp();
    loop->wakeUp();
    loop->wakeUp();
    EXPECT_EQ(loop->run(IRunLoop::kWaitForever), IRunLoop::kWokenUp);
    EXPECT_EQ(loop->run(0), IRunLoop::kTimedOut);
}

TEST(KQueueRunLoop, UnlimitedRunEndsOnlyWhenWoken)
{
    auto loop = createRunLoop();
    ASSERT_TRUE(loop);
    auto result = std::async(std::launch::async, [&] { return loop->run(IRunLoop::kWaitForever); });
    EXPECT_EQ(result.wait_for(milliseconds(60)), std::future_status::timeout);
    loop->wakeUp();
    ASSERT_EQ(result.wait_for(seconds(5)), std::future_status::ready);
    EXPECT_EQ(result.get(), IRunLoop::kWokenUp);
}

TEST(KQueueRunLoop, RunThatHandlesEventsWaitsOutItsLimit)
{
    auto loop = createRunLoop();
    ASSERT_TRUE(loop);
    Child child;
    ASSERT_GT(child.pid, 0);
    CallCounter exits;
    ASSERT_NE(loop->addProcessExitMonitor(static_cast<uint64_t>(child.pid), [&] { exits.add(); }), 0u);
    // The exit is made certain before the run (the child is left a zombie): an exit timed to land inside the run
    // may land after it on a loaded machine.
    child.exit();
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOWAIT), 0);
    const auto start = steady_clock::now();
    EXPECT_EQ(loop->run(200), IRunLoop::kTimedOut);
    const int64_t elapsed = millisecondsSince(start);
    EXPECT_EQ(exits.value(), 1);
    EXPECT_GE(elapsed, 199);
    EXPECT_LT(elapsed, 1000);
}

void ignoreSignal(int) {}

TEST(KQueueRunLoop, SignalDuringTheWaitKeepsTheRestOfTheLimit)
{
    struct sigaction action{};
    action.sa_handler = &ignoreSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous{};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

    auto loop = createRunLoop();
    ASSERT_TRUE(loop);
    std::promise<pthread_t> waiter;
    auto result = std::async(std::launch::async, [&] {
        waiter.set_value(pthread_self());
        const auto start = steady_clock::now();
        const int status = loop->run(250);
        return std::make_pair(status, millisecondsSince(start));
    });
    const pthread_t thread = waiter.get_future().get();
    std::this_thread::sleep_for(milliseconds(80));
    ::pthread_kill(thread, SIGUSR1);
    const auto [status, elapsed] = result.get();
    ::sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(status, IRunLoop::kTimedOut);
    EXPECT_GE(elapsed, 249);
    EXPECT_LT(elapsed, 1000);
}

TEST(KQueueRunLoop, ProcessExitIsReportedOnceOnTheRunningThread)
{
    auto loop = createRunLoop();
    ASSERT_TRUE(loop);
    LoopThread running(*loop);
    Child child;
    ASSERT_GT(child.pid, 0);

    CallCounter exits;
    std::atomic<bool> onLoopThread{false};
    const uint64_t id = loop->addProcessExitMonitor(static_cast<uint64_t>(child.pid), [&] {
        onLoopThread.store(std::this_thread::get_id() == running.id());
        exits.add();
    });
    ASSERT_NE(id, 0u);
    EXPECT_EQ(id, eventKey(KernelEvent::EVFILT_PROC, static_cast<uint64_t>(child.pid)));
    // Already monitored: refused, and the first monitor stays.
    EXPECT_EQ(loop->addProcessExitMonitor(static_cast<uint64_t>(child.pid), [&] { exits.add(); }), 0u);

    child.exit();
    ASSERT_TRUE(exits.waitFor(1));
    EXPECT_TRUE(onLoopThread.load());
    // The exited process stays a zombie until reaped: a repeated report would show up now.
    EXPECT_FALSE(exits.waitFor(2, milliseconds(100)));
    EXPECT_FALSE(loop->removeProcessExitMonitor(id));
}

TEST(KQueueRunLoop, RemovedMonitorNeverReportsAndUnknownIdsAreRefused)
{
    auto loop = createRunLoop();
    ASSERT_TRUE(loop);
    LoopThread running(*loop);
    Child child;
    ASSERT_GT(child.pid, 0);

    CallCounter exits;
    const uint64_t id = loop->addProcessExitMonitor(static_cast<uint64_t>(child.pid), [&] { exits.add(); });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(loop->removeProcessExitMonitor(id));
    EXPECT_FALSE(loop->removeProcessExitMonitor(id));
    EXPECT_FALSE(loop->removeProcessExitMonitor(12345));
    child.exit();
    EXPECT_FALSE(exits.waitFor(1, milliseconds(100)));

    // After the removal the same process may be monitored again.
    Child other;
    const uint64_t again = loop->addProcessExitMonitor(static_cast<uint64_t>(other.pid), [&] { exits.add(); });
    EXPECT_NE(again, 0u);
    other.exit();
    EXPECT_TRUE(exits.waitFor(1));
}

TEST(KQueueRunLoop, MonitorOfAMissingProcessIsRefusedAndLeavesNoRecord)
{
    auto loop = createRunLoop();
    ASSERT_TRUE(loop);
    pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    CallCounter exits;
    EXPECT_EQ(loop->addProcessExitMonitor(static_cast<uint64_t>(gone), [&] { exits.add(); }), 0u);
    EXPECT_EQ(loop->addProcessExitMonitor(0, [&] { exits.add(); }), 0u);
    EXPECT_FALSE(loop->removeProcessExitMonitor(eventKey(KernelEvent::EVFILT_PROC, static_cast<uint64_t>(gone))));
}

TEST(KQueueRunLoop, DestroyingTheLoopDropsUnfiredMonitorsUncalled)
{
    Child child;
    ASSERT_GT(child.pid, 0);
    CallCounter exits;
    {
        auto loop = createRunLoop();
        ASSERT_TRUE(loop);
        ASSERT_NE(loop->addProcessExitMonitor(static_cast<uint64_t>(child.pid), [&] { exits.add(); }), 0u);
    }
    child.exit();
    EXPECT_EQ(exits.value(), 0);
}

} // namespace
} // namespace Morvellan::Dispatcher::Detail
