// The platform timer: a repeating timer on the main loop that ticks on the main thread, in nested loops too.
#pragma once

#include "foundation/base/time/Timer.h"

#include <atomic>

namespace Morvellan {

struct MainLoopTimer;

class MacPlatformTimer : public Timer
{
public:
	// A null callback schedules nothing.
	MacPlatformTimer(ITimerCallback* callback, uint32 milliseconds);
	~MacPlatformTimer() override;

	MacPlatformTimer(const MacPlatformTimer&) = delete;
	MacPlatformTimer& operator=(const MacPlatformTimer&) = delete;

	MORV_TYPE_TEST(MacPlatformTimer, Timer)

	void stop() override;

	bool isScheduled() const { return timer.load() != nullptr; }

private:
	static bool holdForTick(void* info);
	static void tick(void* info);

	std::atomic<MainLoopTimer*> timer{nullptr};
	ITimerCallback* callback;
};

} // namespace Morvellan
