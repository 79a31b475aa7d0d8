// The main thread's event loop: repeating timers whose functions run on the main thread, also while a
// nested loop runs from inside one of them.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <memory>

namespace Morvellan {

// A timer scheduled on the main loop; only the loop knows what is inside.
struct MainLoopTimer;

class MainLoop
{
public:
	using TimerFunction = void (*)(void* info);
	// Called under the loop's lock when the timer comes due, so that a timer removed and freed by another thread
	// meanwhile is never called: false skips this tick. A function that holds something (a reference) for the
	// call gives it up itself.
	using HoldFunction = bool (*)(void* info);

	// The process's main loop, made on first use and kept to the end of the process, so that timers stopped by
	// exit handlers still find it.
	static MainLoop& instance();

	// The loop's clock in seconds: monotonic, from an arbitrary fixed point.
	static double now();

	// Schedules function(info) at fireTime on the loop's clock and then every interval seconds; an interval of
	// zero or less fires once. A timer that comes due late fires once and keeps its rhythm (missed ticks are
	// skipped), and never runs again while it is still running. Null when the loop has no timer source.
	// Any thread may add and remove timers.
	MainLoopTimer* addTimer(double fireTime, double interval, TimerFunction function, void* info,
	                        HoldFunction hold = nullptr);
	// Unschedules the timer; when its function is running, the timer is freed after that returns.
	void removeTimer(MainLoopTimer* timer);

	// Main thread only. Waits up to timeoutMs (0 polls, negative waits without limit) for a timer to come due,
	// then runs every due timer. May be called from inside a timer function (a nested loop). Answers the number
	// of timer functions run, or -1 off the main thread, which never runs them.
	int32 runOnce(int32 timeoutMs);
	// Main thread only: runs the loop for the given time. Answers the number of timer functions run, or -1.
	int32 runFor(int32 milliseconds);

	// True on the thread that runs the loop.
	static bool isLoopThread();
	// Becomes readable when a timer may be due, so another event loop can watch it and call runOnce(0).
	int pollDescriptor() const;

private:
	MainLoop();
	~MainLoop();
	MainLoop(const MainLoop&) = delete;
	MainLoop& operator=(const MainLoop&) = delete;

	struct State;
	std::unique_ptr<State> state;
};

} // namespace Morvellan
