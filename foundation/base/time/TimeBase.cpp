// The millisecond time base, on the monotonic clock (whose timebase is 1/1 nanoseconds).
#include "foundation/base/time/TimeBase.h"

#include <ctime>

namespace Morvellan {

namespace {

const uint64 programStart = systemTimeMilliseconds();

} // namespace

uint64 systemTimeMilliseconds()
{
	timespec now{};
	clock_gettime(CLOCK_MONOTONIC, &now);
	double nanoseconds = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
	return static_cast<uint64>(nanoseconds / 1'000'000.0);
}

uint32 millisecondsSinceStart()
{
	return static_cast<uint32>(systemTimeMilliseconds()) - static_cast<uint32>(programStart);
}

} // namespace Morvellan
