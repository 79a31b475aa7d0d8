// The process-wide timer switch and the making of platform timers.
#include "foundation/base/time/Timer.h"

#include "foundation/base/time/MacPlatformTimer.h"

#include <atomic>

namespace Morvellan {

namespace {

std::atomic<bool> timersEnabled{true};

} // namespace

void suspendTimers(uint8* saved)
{
	bool was = timersEnabled.exchange(false);
	if (saved)
		*saved = was ? 1 : 0;
}

void setTimersEnabled(const uint8* saved)
{
	if (saved)
		timersEnabled.store(*saved != 0);
}

bool areTimersEnabled()
{
	return timersEnabled.load();
}

Timer* Timer::create(ITimerCallback* callback, uint32 milliseconds)
{
	auto* timer = new MacPlatformTimer(callback, milliseconds);
	if (!timer->isScheduled())
	{
		timer->release();
		return nullptr;
	}
	return timer;
}

} // namespace Morvellan
