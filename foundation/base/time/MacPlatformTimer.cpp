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
	timer.store(loop.addTimer(firstFire, interval, &MacPlatformTimer::tick, this));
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

void MacPlatformTimer::tick(void* info)
{
	// The callback may stop or release the timer; nothing here touches it after onTimer returns.
	auto* self = static_cast<MacPlatformTimer*>(info);
	if (self && areTimersEnabled())
		self->callback->onTimer(self);
}

} // namespace Morvellan
