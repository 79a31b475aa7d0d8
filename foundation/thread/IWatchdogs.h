// The freeze watchdogs as their users see them; the watchdogs themselves come with the thread library.
#pragma once

#include <cstdint>

namespace Morvellan::System {

struct WatchdogSettings
{
	int32_t timeoutMs = 5100;
	int32_t first = 2;
	int32_t second = 20;
	bool enabled = false;
};

class IWatchdogs
{
public:
	static constexpr const char* kComponentName = "System::IWatchdogs";
	virtual ~IWatchdogs() = default;
	virtual void start(const WatchdogSettings& settings) = 0;
	virtual void stop() = 0;
};

} // namespace Morvellan::System
