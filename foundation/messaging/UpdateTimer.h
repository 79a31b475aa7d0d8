// The timer that pumps deferred work on the main thread every 120 milliseconds.
#pragma once

#include "foundation/base/time/Timer.h"

namespace Morvellan {

class UpdateTimer : public ITimerCallback
{
public:
	static constexpr uint32 kIntervalMilliseconds = 120;

	UpdateTimer();
	// Releasing the platform timer stops it.
	~UpdateTimer() override;

	UpdateTimer(const UpdateTimer&) = delete;
	UpdateTimer& operator=(const UpdateTimer&) = delete;

	// Each tick flushes pending notifications and runs queued jobs unless suspended.
	void onTimer(Timer* timer) override;

	// Passed to the flush as its busy flag.
	bool suspended = false;

	// Null when the platform could not make a timer.
	Timer* getTimer() const { return timer; }

private:
	Timer* timer = nullptr;
};

} // namespace Morvellan
