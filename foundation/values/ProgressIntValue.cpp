// The progress value and the process-wide progress callback.
#include "foundation/values/ProgressIntValue.h"

#include "foundation/base/time/MainLoop.h"

#include <atomic>

namespace Morvellan {

namespace {

std::atomic<ProgressCallback> progressCallback{nullptr};

} // namespace

void setProgressCallback(ProgressCallback callback)
{
	progressCallback.store(callback, std::memory_order_release);
}

ProgressCallback getProgressCallback()
{
	return progressCallback.load(std::memory_order_acquire);
}

int32 callProgressCallback()
{
	ProgressCallback callback = getProgressCallback();
	// Workers report progress from their own threads; the user interface runs on the main thread only.
	if (!callback || !MainLoop::isLoopThread())
		return 0;
	return callback();
}

void ProgressIntValue::setValue(int32 newValue)
{
	IntValue::setValue(newValue);
	callProgressCallback();
}

} // namespace Morvellan
