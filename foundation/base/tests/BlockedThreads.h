// Test helper: waits until given threads of this process are all asleep, so that a test can wake exactly the threads
// that are waiting instead of guessing with a sleep how long they need to get there.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace Morvellan::Testing {

// The calling thread's kernel id, to be handed to waitUntilAsleep.
inline pid_t currentThreadId()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// Scheduler state letter of a thread of this process ('R' running, 'S' asleep, ...); 0 when unknown.
inline char threadState(pid_t thread)
{
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    char line[512] = {};
    const size_t length = std::fread(line, 1, sizeof(line) - 1, file);
    std::fclose(file);
    // The command name in parentheses may hold spaces; the state follows the last ')'.
    const std::string text(line, length);
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// True once every thread was asleep at two looks a few milliseconds apart (a thread that only passes through a lock
// does not stay asleep); false after the deadline. Ids may be atomics the threads fill in themselves; one not reported
// yet (0) counts as awake.
template <typename ThreadIds>
bool waitUntilAsleep(const ThreadIds& threads, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    int asleepLooks = 0;
    while (asleepLooks < 2)
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        bool allAsleep = true;
        for (pid_t thread : threads)
            allAsleep = allAsleep && thread != 0 && threadState(thread) == 'S';
        asleepLooks = allAsleep ? asleepLooks + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return true;
}

} // namespace Morvellan::Testing
