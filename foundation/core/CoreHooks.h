// Start-up and shutdown hooks of singletons made on first use, and the core's copy of the program identity.
#pragma once

#include "foundation/core/CoreString.h"
#include "foundation/core/UniqueFunction.h"

namespace Morvellan::Core {

using Hook = UniqueFunction<bool()>;

// Start-up hooks run in registration order; shutdown hooks newest first.
void addStartupHook(Hook hook);
void addShutdownHook(Hook hook);
// Runs the list front to back. A hook answering false stops the run, which answers false and keeps every
// hook; otherwise all hooks are destroyed and the list is emptied.
bool runStartupHooks();
bool runShutdownHooks();

struct AppIdentity
{
	String programName = "Uninitialized";
	String version = "Uninitialized";
	String build;
	String company = "Morvellan";
};

const AppIdentity& getAppIdentity();
// Takes effect only while the program name is still "Uninitialized": the identity is set once.
void setAppIdentity(const String& programName, const String& version, const String& build, const String& company);

} // namespace Morvellan::Core
