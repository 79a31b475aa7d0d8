// The manager thread's wait until the epoll run loop with its process-exit monitors is part of the build: a timed
// wait on an eventfd that any thread can signal. It watches no other kernel event, so process-exit monitors are
// refused (0), as the run loop answers for a monitor it could not set up.
#include "foundation/dispatcher/RunLoop.h"

#include <cerrno>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Morvellan::Dispatcher::Detail {
namespace {

int64_t monotonicMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class WakeUpRunLoop final : public IRunLoop
{
public:
    WakeUpRunLoop() : descriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~WakeUpRunLoop() override
    {
        if (descriptor >= 0)
            close(descriptor);
    }

    bool isValid() const { return descriptor >= 0; }

    int32_t run(uint64_t timeoutMs) override
    {
        const bool forever = timeoutMs == kWaitForever;
        int64_t remaining = forever ? -1 : static_cast<int64_t>(timeoutMs > 0x7fffffff ? 0x7fffffff : timeoutMs);
        for (;;)
        {
            const int64_t start = monotonicMilliseconds();
            pollfd watched{descriptor, POLLIN, 0};
            const int ready = poll(&watched, 1, forever ? -1 : static_cast<int>(remaining));
            if (ready > 0)
            {
                uint64_t count;
                // Reading resets the counter: wake-ups sent before this wait collapse into one.
                [[maybe_unused]] ssize_t got = read(descriptor, &count, sizeof count);
                return kWokenUp;
            }
            if (ready == 0)
                return kTimedOut;
            if (errno != EINTR)
                return kFailed;
            if (!forever)
            {
                const int64_t waited = monotonicMilliseconds() - start;
                if (waited > remaining)
                    return kTimedOut;
                remaining -= waited;
            }
        }
    }

    int32_t wakeUp() override
    {
        const uint64_t one = 1;
        return write(descriptor, &one, sizeof one) == sizeof one ? 0 : -1;
    }

    uint64_t addProcessExitMonitor(uint64_t, std::function<void()>) override { return 0; }
    bool removeProcessExitMonitor(uint64_t) override { return false; }

private:
    int descriptor;
};

} // namespace

std::unique_ptr<IRunLoop> createRunLoop()
{
    auto loop = std::make_unique<WakeUpRunLoop>();
    if (!loop->isValid())
        return nullptr;
    return loop;
}

} // namespace Morvellan::Dispatcher::Detail
