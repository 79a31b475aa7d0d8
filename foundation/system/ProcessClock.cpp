// The two process clocks and their providers. Clocks are read on engine threads while the main thread may
// switch them, so the current provider and each provider's clock are atomic and only the main thread
// resolves a clock in the root context.
#include "foundation/system/ProcessClock.h"

#include "foundation/core/ComponentProvider.h"

#include <atomic>
#include <ctime>

namespace Morvellan::Time {

namespace {

int64_t readNanoseconds(clockid_t clock)
{
	timespec now{};
	clock_gettime(clock, &now);
	return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The monotonic clock stands in for the machine's absolute time (time base 1/1).
int64_t machMilliseconds()
{
	return readNanoseconds(CLOCK_MONOTONIC) / 1000000;
}

int64_t wallMicroseconds()
{
	return readNanoseconds(CLOCK_REALTIME) / 1000;
}

const uint32_t machStart = static_cast<uint32_t>(machMilliseconds());
const uint32_t wallStart = static_cast<uint32_t>(wallMicroseconds() / 1000);

class SysProcessClock final : public IProcessClock
{
public:
	int64_t getNanoseconds() override { return readNanoseconds(CLOCK_MONOTONIC); }
	int64_t getSystemMilliseconds() override { return machMilliseconds(); }
	uint32_t getMilliseconds() override { return static_cast<uint32_t>(getSystemMilliseconds()) - machStart; }
};

class StdProcessClock final : public IProcessClock
{
public:
	int64_t getNanoseconds() override { return wallMicroseconds() * 1000; }
	int64_t getSystemMilliseconds() override { return wallMicroseconds() / 1000; }
	uint32_t getMilliseconds() override { return static_cast<uint32_t>(getSystemMilliseconds()) - wallStart; }
};

using SysProvider = Core::ComponentProvider<IProcessClock, SysProcessClock>;
using StdProvider = Core::ComponentProvider<IProcessClock, StdProcessClock>;

std::atomic<Core::ITProvider<IProcessClock>*> currentProvider{nullptr};

SysProvider& sysProvider()
{
	static auto* const provider = new SysProvider(&Core::resolveInRootContext<IProcessClock>);
	return *provider;
}

StdProvider& stdProvider()
{
	static auto* const provider = new StdProvider(&Core::resolveInRootContext<IProcessClock>);
	return *provider;
}

// The default clocks exist from load time, so that no reader ever makes one.
[[maybe_unused]] const bool defaultClocksMade = (SysProvider::fallback(), StdProvider::fallback(), true);

// Resolves before publishing, and overwrites the cache in one store, so that readers never find it empty.
template <class Provider>
IProcessClock* choose(Provider& provider)
{
	IProcessClock* clock = provider.resolveNow();
	currentProvider.store(&provider, std::memory_order_release);
	return clock;
}

// Real-time safe: no lookup, no allocation.
IProcessClock& readClock()
{
	if (Core::ITProvider<IProcessClock>* provider = currentProvider.load(std::memory_order_acquire))
		return *provider->get();
	return SysProvider::fallback();
}

} // namespace

IProcessClock* getProcessClock(bool reset)
{
	if (Core::ITProvider<IProcessClock>* provider = currentProvider.load(std::memory_order_acquire); provider && !reset)
		return provider->get();
	return choose(sysProvider());
}

void useSystemProcessClock()
{
	getProcessClock(true);
}

void useStandardProcessClock()
{
	choose(stdProvider());
}

int64_t getNanoseconds()
{
	return readClock().getNanoseconds();
}

int64_t getSystemMilliseconds()
{
	return readClock().getSystemMilliseconds();
}

uint32_t getMilliseconds()
{
	return readClock().getMilliseconds();
}

} // namespace Morvellan::Time
