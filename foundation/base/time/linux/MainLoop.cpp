// The main loop on Linux: one epoll set on the main thread with a timerfd armed for the earliest timer.
#include "foundation/base/time/MainLoop.h"

#include "foundation/base/threads/FLock.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

namespace Morvellan {

using Base::Thread::FGuard;

struct MainLoopTimer
{
	MainLoop::TimerFunction function;
	void* info;
	MainLoop::HoldFunction hold;
	int64 nextFire;  // nanoseconds on the loop clock
	int64 interval;  // nanoseconds; zero or less: fires once
	bool firing = false;
	bool removed = false;
	bool spent = false;  // a one-shot timer that has fired
};

namespace {

int64 clockNanoseconds()
{
	timespec now{};
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<int64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64 toNanoseconds(double seconds)
{
	double nanoseconds = seconds * 1e9;
	if (!(nanoseconds > 0.0))
		return 0;
	if (nanoseconds >= static_cast<double>(INT64_MAX / 2))
		return INT64_MAX / 2;
	return static_cast<int64>(std::llround(nanoseconds));
}

// A repeating timer that comes due late keeps its rhythm: it moves on by whole intervals past now.
void advance(MainLoopTimer& timer, int64 now)
{
	if (timer.interval <= 0)
	{
		timer.spent = true;
		return;
	}
	if (timer.nextFire <= now)
		timer.nextFire += ((now - timer.nextFire) / timer.interval + 1) * timer.interval;
}

} // namespace

struct MainLoop::State
{
	~State()
	{
		for (MainLoopTimer* timer : timers)
			delete timer;
		if (timerFd >= 0)
			close(timerFd);
		if (epollFd >= 0)
			close(epollFd);
	}

	// Arms the timerfd for the earliest scheduled timer (called under the lock).
	void rearm()
	{
		int64 earliest = 0;
		for (const MainLoopTimer* timer : timers)
			if (!timer->spent && (earliest == 0 || timer->nextFire < earliest))
				earliest = timer->nextFire;
		itimerspec when{};
		if (earliest > 0)
		{
			when.it_value.tv_sec = static_cast<time_t>(earliest / 1'000'000'000);
			when.it_value.tv_nsec = static_cast<long>(earliest % 1'000'000'000);
		}
		timerfd_settime(timerFd, TFD_TIMER_ABSTIME, &when, nullptr);
	}

	// Runs every timer due at the start of the call; one that is already running further out is skipped.
	int32 dispatchDue()
	{
		const int64 now = clockNanoseconds();
		int32 fired = 0;
		for (;;)
		{
			MainLoopTimer* due = nullptr;
			{
				FGuard guard(lock);
				for (MainLoopTimer* timer : timers)
				{
					if (timer->spent || timer->nextFire > now)
						continue;
					if (timer->firing)
					{
						advance(*timer, now);
						continue;
					}
					due = timer;
					break;
				}
				if (!due)
				{
					rearm();
					return fired;
				}
				// Moved on before the call, so a nested loop inside the function does not pick it again; and the
				// timerfd is armed again now, or a nested loop would sleep through the other timers.
				advance(*due, now);
				if (due->hold && !due->hold(due->info))
					continue; // its owner is going away and is about to remove it
				due->firing = true;
				rearm();
			}
			due->function(due->info);
			++fired;
			FGuard guard(lock);
			due->firing = false;
			if (due->removed)
				delete due;
		}
	}

	int epollFd = -1;
	int timerFd = -1;
	Base::Thread::FLock lock{"FLock"};
	std::vector<MainLoopTimer*> timers;
};

MainLoop::MainLoop() : state(std::make_unique<State>())
{
	state->epollFd = epoll_create1(EPOLL_CLOEXEC);
	state->timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
	if (state->epollFd < 0 || state->timerFd < 0)
		return;
	epoll_event event{};
	event.events = EPOLLIN;
	event.data.fd = state->timerFd;
	if (epoll_ctl(state->epollFd, EPOLL_CTL_ADD, state->timerFd, &event) != 0)
	{
		close(state->timerFd);
		state->timerFd = -1;
	}
}

MainLoop::~MainLoop() = default;

MainLoop& MainLoop::instance()
{
	// Never destroyed: timers stopped by singletons released at exit still reach it.
	static MainLoop* loop = new MainLoop;
	return *loop;
}

double MainLoop::now()
{
	return static_cast<double>(clockNanoseconds()) * 1e-9;
}

bool MainLoop::isLoopThread()
{
	return gettid() == getpid();
}

int MainLoop::pollDescriptor() const
{
	return state->epollFd;
}

MainLoopTimer* MainLoop::addTimer(double fireTime, double interval, TimerFunction function, void* info, HoldFunction hold)
{
	if (!function || state->epollFd < 0 || state->timerFd < 0)
		return nullptr;
	auto* timer =
	    new MainLoopTimer{function, info, hold, std::max<int64>(toNanoseconds(fireTime), 1), toNanoseconds(interval)};
	FGuard guard(state->lock);
	state->timers.push_back(timer);
	state->rearm();
	return timer;
}

void MainLoop::removeTimer(MainLoopTimer* timer)
{
	if (!timer)
		return;
	FGuard guard(state->lock);
	auto found = std::find(state->timers.begin(), state->timers.end(), timer);
	if (found == state->timers.end())
		return;
	state->timers.erase(found);
	state->rearm();
	if (timer->firing)
		timer->removed = true;
	else
		delete timer;
}

int32 MainLoop::runOnce(int32 timeoutMs)
{
	if (!isLoopThread() || state->epollFd < 0)
		return -1;
	epoll_event events[4];
	int ready = epoll_wait(state->epollFd, events, 4, timeoutMs < 0 ? -1 : timeoutMs);
	for (int i = 0; i < ready; ++i)
	{
		if (events[i].data.fd == state->timerFd)
		{
			uint64 expirations = 0;
			// Non-blocking: a nested loop may already have read it.
			[[maybe_unused]] ssize_t got = read(state->timerFd, &expirations, sizeof expirations);
		}
	}
	return state->dispatchDue();
}

int32 MainLoop::runFor(int32 milliseconds)
{
	if (!isLoopThread())
		return -1;
	const int64 end = clockNanoseconds() + static_cast<int64>(std::max(milliseconds, 0)) * 1'000'000;
	int32 fired = 0;
	for (;;)
	{
		int64 left = end - clockNanoseconds();
		if (left <= 0)
			break;
		int32 result = runOnce(static_cast<int32>((left + 999'999) / 1'000'000));
		if (result < 0)
			return -1;
		fired += result;
	}
	return fired;
}

} // namespace Morvellan
