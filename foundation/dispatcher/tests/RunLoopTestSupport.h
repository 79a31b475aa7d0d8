// Test helpers: a thread that keeps the run loop running, and a waitable count of callbacks.
#pragma once

#include "foundation/dispatcher/IRunLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Morvellan::Dispatcher::Detail::Testing {

// Runs the loop without limit until stopped, the way the dispatcher's manager thread does.
class LoopThread
{
public:
    explicit LoopThread(IRunLoop& loop) : loop(loop), thread([this] {
        while (!stopping.load())
            this->loop.run(IRunLoop::kWaitForever);
    })
    {
    }
    ~LoopThread() { stop(); }

    void stop()
    {
        if (!thread.joinable())
            return;
        stopping.store(true);
        loop.wakeUp();
        thread.join();
    }
    std::thread::id id() const { return thread.get_id(); }

private:
    IRunLoop& loop;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

class CallCounter
{
public:
    void add()
    {
        std::lock_guard<std::mutex> hold(mutex);
        ++count;
        changed.notify_all();
    }
    bool waitFor(int wanted, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, limit, [&] { return count >= wanted; });
    }
    int value()
    {
        std::lock_guard<std::mutex> hold(mutex);
        return count;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

} // namespace Morvellan::Dispatcher::Detail::Testing
