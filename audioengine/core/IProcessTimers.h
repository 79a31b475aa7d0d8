// The engine's process timers as the rest of the program sees them; the timers come with the engine core.
#pragma once

#include <cstdint>

namespace Morvellan::Time {

// Reference-counted clock the transport runs on.
class IRefClock
{
public:
	virtual uint32_t addRef() = 0;
	virtual uint32_t release() = 0;
	// System time and position in seconds; 0 when taken.
	virtual int32_t setReference(double systemTime, double position) = 0;
	virtual double getPositionAtSystemTime(double systemTime) = 0;
	virtual double getSystemTimeAtPosition(double position) = 0;

protected:
	virtual ~IRefClock() = default;
};

class IRealtimeProcessTimer
{
public:
	virtual ~IRealtimeProcessTimer() = default;
	// Not owned by the caller, who adds a reference when it keeps it.
	virtual IRefClock* getRefClock() = 0;
};

class ICatchUpProcessTimer
{
public:
	virtual ~ICatchUpProcessTimer() = default;
};

class IPrefetchProcessTimer
{
public:
	virtual ~IPrefetchProcessTimer() = default;
};

class IProcessTimers
{
public:
	static constexpr const char* kComponentName = "Time::IProcessTimers";
	virtual IRealtimeProcessTimer* realtimeTimer() = 0;
	virtual ICatchUpProcessTimer* catchUpTimer() = 0;
	virtual IPrefetchProcessTimer* prefetchTimer() = 0;

protected:
	~IProcessTimers() = default;
};

} // namespace Morvellan::Time
