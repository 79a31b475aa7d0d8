// The sequencer's configuration and environment, handed to its root context when the start sequence
// initialises it.
#pragma once

#include "foundation/thread/IWatchdogs.h"

namespace Morvellan::Lego {

class IEnvironment
{
public:
	static constexpr const char* kComponentName = "Lego::IEnvironment";
	// The configuration owns the environment it carries; the registry only borrows it.
	static constexpr bool kOwnedByRegistry = false;
	virtual ~IEnvironment() = default;
};

// The environment of a sequencer that was given none.
class NoEnvironment final : public IEnvironment
{
};

struct Config
{
	// Owned; null in this program.
	IEnvironment* environment = nullptr;
	bool flag = false;
	System::WatchdogSettings watchdogs;
};

} // namespace Morvellan::Lego
