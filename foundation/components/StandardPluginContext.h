// The host context that factories, services and plug-in instances receive, and the per-object table that
// answers host interfaces by id.
#pragma once

#include "foundation/base/objects/FUnknown.h"
#include "foundation/base/threads/FLock.h"

#include <functional>
#include <utility>
#include <vector>

namespace Morvellan {

namespace StandardPluginContext {

// One process-wide list of host interfaces; a query answers the first interface that knows the id.
// Interfaces are not counted: their owners remove them before destroying them.
class InterfaceContainer : public FUnknown
{
public:
	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }

	void addInterface(FUnknown* unknown);
	void removeInterface(FUnknown* unknown);
	int32 countInterfaces();

private:
	friend InterfaceContainer& getInterfaceContainer();
	InterfaceContainer() = default;

	std::vector<FUnknown*> interfaces;
	Base::Thread::FLock lock{"FLock"};
};

InterfaceContainer& getInterfaceContainer();
void addInterface(FUnknown* unknown);
void removeInterface(FUnknown* unknown);

} // namespace StandardPluginContext

class InterfaceProvider : public FUnknown
{
public:
	using Handler = std::function<tresult(const TUID id, void** obj)>;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return 100; }
	uint32 release() override { return 100; }

	bool addHandler(const FUID& id, const Handler& handler);
	bool addHandler(const FUID& id, Handler&& handler);
	bool removeHandler(const FUID& id);
	void setDefaultHandler(const Handler& handler) { defaultHandler = handler; }
	void setDefaultHandler(Handler&& handler) { defaultHandler = std::move(handler); }

private:
	std::vector<std::pair<FUID, Handler>> entries;
	Handler defaultHandler;
};

} // namespace Morvellan
