// Error callback of the lock layer and its default panic reporter.
#include "foundation/base/threads/ThreadErrors.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Morvellan::Base::Thread {

namespace {

[[noreturn]] int32_t panicReporter(int32_t code)
{
    // Leaves a trace in the crash output before the process ends; there is no crash-report hook to call.
    std::fprintf(stderr, "Base Panic %d\n", static_cast<int>(code));
    std::fflush(stderr);
    std::abort();
}

std::atomic<ErrorCallback> errorCallback{&panicReporter};

} // namespace

void setErrorCallback(ErrorCallback callback)
{
    errorCallback.store(callback ? callback : &panicReporter);
}

int32_t reportError(int32_t code)
{
    ErrorCallback callback = errorCallback.load();
    return callback ? callback(code) : code;
}

} // namespace Morvellan::Base::Thread
