// The hook lists and the program identity.
#include "foundation/core/CoreHooks.h"

#include "foundation/base/threads/OneTimeProcedure.h"

#include <deque>

namespace Morvellan::Core {

namespace {

struct HookLists
{
	std::deque<Hook> startup;
	std::deque<Hook> shutdown;

	// Hooks still listed at exit go without being run, the shutdown list first.
	~HookLists() { shutdown.clear(); }
};

HookLists& hookLists()
{
	static HookLists lists;
	return lists;
}

bool runList(std::deque<Hook>& list)
{
	// By index: a hook may add further hooks while the list runs.
	for (size_t i = 0; i < list.size(); ++i)
		if (!list[i]())
			return false;
	while (!list.empty())
		list.pop_front();
	return true;
}

AppIdentity& identity()
{
	static AppIdentity appIdentity;
	return appIdentity;
}

const OneTimeProcedure startupProcedure(true, &runStartupHooks, "CoreHooks", 50);
const OneTimeProcedure shutdownProcedure(false, &runShutdownHooks, "CoreHooks", 50);

} // namespace

void addStartupHook(Hook hook)
{
	hookLists().startup.push_back(std::move(hook));
}

void addShutdownHook(Hook hook)
{
	hookLists().shutdown.push_front(std::move(hook));
}

bool runStartupHooks()
{
	return runList(hookLists().startup);
}

bool runShutdownHooks()
{
	return runList(hookLists().shutdown);
}

const AppIdentity& getAppIdentity()
{
	return identity();
}

void setAppIdentity(const String& programName, const String& version, const String& build, const String& company)
{
	AppIdentity& current = identity();
	if (current.programName != "Uninitialized")
		return;
	current.programName = programName;
	current.version = version;
	current.build = build;
	current.company = company;
}

} // namespace Morvellan::Core
