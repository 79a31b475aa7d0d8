// The update timer: a platform timer whose ticks run the notification flush.
#include "foundation/messaging/UpdateTimer.h"

#include "foundation/messaging/NotificationFlush.h"

namespace Morvellan {

UpdateTimer::UpdateTimer() : timer(Timer::create(this, kIntervalMilliseconds)) {}

UpdateTimer::~UpdateTimer()
{
	if (timer)
	{
		timer->stop();
		timer->release();
	}
}

void UpdateTimer::onTimer(Timer*)
{
	flushPendingNotifications(&suspended, true);
}

} // namespace Morvellan
