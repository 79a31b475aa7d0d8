// Periodic work on the main thread: the timer callback, the abstract timer, and the process-wide timer switch.
#pragma once

#include "foundation/base/objects/FObject.h"

namespace Morvellan {

class Timer;

// Told of each tick. Not counted by the timer: it must outlive the timer or stop it first.
class ITimerCallback
{
public:
	virtual ~ITimerCallback() = default;
	virtual void onTimer(Timer* timer) = 0;
};

class Timer : public FObject
{
public:
	MORV_TYPE_TEST(Timer, FObject)

	// No further ticks after it returns; stopping twice is harmless.
	virtual void stop() = 0;

	// A repeating timer on the main loop that ticks every milliseconds, the first tick that long after creation.
	// The caller owns the one reference of the result; null when the timer was not scheduled (null callback).
	static Timer* create(ITimerCallback* callback, uint32 milliseconds);
};

// While the switch is off, ticks do nothing. suspendTimers stores the switch in *saved and turns it off;
// setTimersEnabled restores what an earlier suspendTimers saved.
void suspendTimers(uint8* saved);
void setTimersEnabled(const uint8* saved);
bool areTimersEnabled();

} // namespace Morvellan
