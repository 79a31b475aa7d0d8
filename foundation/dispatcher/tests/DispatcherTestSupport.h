// Helpers of the dispatcher tests: a dispatcher built on the test thread (its main thread) and bounded polling.
#pragma once

#include "foundation/dispatcher/Dispatcher.h"
#include "foundation/dispatcher/QueueMaster.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace DispatcherTestSupport {

using namespace Morvellan::Dispatcher;

inline std::shared_ptr<Detail::Dispatcher> makeDispatcher(int32_t workers, int32_t overcommit = 0,
                                                          const std::string& label = "com.morvellan.dispatcher")
{
    return std::static_pointer_cast<Detail::Dispatcher>(createDispatcher(label, workers, overcommit, false));
}

// Polls until the condition holds or the limit passes; answers the condition's last value.
inline bool waitFor(const std::function<bool()>& condition, int limitMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool waitForLiveWorkers(Detail::Dispatcher& dispatcher, int32_t count)
{
    return waitFor([&] { return dispatcher.getQueueMaster().getManager().liveThreadCount() == count; });
}

} // namespace DispatcherTestSupport
