// The platform timer on the main loop.
#include "foundation/base/time/MacPlatformTimer.h"

#include "foundation/base/time/MainLoop.h"

namespace Morvellan {

MacPlatformTimer::MacPlatformTimer(ITimerCallback* callback, uint32 milliseconds) : callback(callback)
{
	if (!callback)
		return;
	MainLoop& loop = MainLoop::instance();
	double firstFire = MainLoop::now() + milliseconds * 0.001;
	// The repeat interval is worked out in single precision, as the timers always have been.
	double interval = static_cast<double>(static_cast<float>(milliseconds) * 0.001f);
	timer.store(loop.addTimer(firstFire, interval, &MacPlatformTimer::tick, this, &MacPlatformTimer::holdForTick));
}

MacPlatformTimer::~MacPlatformTimer()
{
	stop();
}

void MacPlatformTimer::stop()
{
	if (MainLoopTimer* scheduled = timer.exchange(nullptr))
		MainLoop::instance().removeTimer(scheduled);
}

bool MacPlatformTimer::holdForTick(void* info)
{
	// Under the loop's lock, which stop() needs too: a timer whose last reference is gone is being destroyed and
	// waits there to unschedule itself, so it is not revived.
	auto* self = static_cast<MacPlatformTimer*>(info);
	int32 count = self->refCount.load();
	while (count > 0)
		if (self->refCount.compare_exchange_weak(count, count + 1))
			return true;
	return false;
}

void MacPlatformTimer::tick(void* info)
{
	// holdForTick took a reference: another thread may stop and release the timer while the callback runs.
	auto* self = static_cast<MacPlatformTimer*>(info);
	if (areTimersEnabled())
		self->callback->onTimer(self);
	self->release();
}

} // namespace Morvellan
