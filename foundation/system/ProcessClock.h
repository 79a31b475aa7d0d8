// The process clock through which the whole program reads time: the system's steady clock by default, the
// wall clock with "--std_time", or a clock the application registers under "Time::IProcessClock".
#pragma once

#include <cstdint>

namespace Morvellan::Time {

class IProcessClock
{
public:
	static constexpr const char* kComponentName = "Time::IProcessClock";
	virtual int64_t getNanoseconds() = 0;
	virtual int64_t getSystemMilliseconds() = 0;
	// Since the program started, wrapping after 2^32 ms.
	virtual uint32_t getMilliseconds() = 0;
	virtual ~IProcessClock() = default;
};

// Main thread: resolves the clock (a registered one, else the provider's default) and makes it current.
// reset false answers the current clock when one is current already.
IProcessClock* getProcessClock(bool reset = false);
void useSystemProcessClock();
void useStandardProcessClock();

// Any thread, the audio engine's included: one atomic read and one virtual call on the clock chosen at
// start-up; they never look anything up (before the choice they read the system clock).
int64_t getNanoseconds();
int64_t getSystemMilliseconds();
uint32_t getMilliseconds();

} // namespace Morvellan::Time
