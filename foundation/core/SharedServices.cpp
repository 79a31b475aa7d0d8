// Accessors of the shared services resolved by name in the application's root context: the resource
// manager and the wait status.
#include "foundation/core/ComponentProvider.h"
#include "foundation/core/EventQueueProvider.h"
#include "foundation/core/ResourceManager.h"
#include "foundation/core/WaitStatus.h"

namespace Morvellan::Resource {

Core::ITProvider<IManager>* managerProvider = nullptr;

IManager* getManager()
{
	return Core::accessService<IManager, Model::NoResourceManager>(managerProvider, false);
}

} // namespace Morvellan::Resource

namespace Morvellan::Model {

Core::ITProvider<IWaitStatus>* waitStatusProvider = nullptr;

IWaitStatus* getWaitStatus(bool refresh)
{
	return Core::accessService<IWaitStatus, NoWaitStatus>(waitStatusProvider, refresh);
}

WaitStatusScope::WaitStatusScope(bool requested, bool keepWaiting, bool noRefresh) : requested(requested)
{
	if (!getEventQueue()->isQueueThread())
		return;
	status = getWaitStatus(false);
	previous = status->isWaiting();
	if (keepWaiting && !this->requested && previous)
		this->requested = true;
	else if (previous != this->requested)
	{
		status->setWaiting(this->requested);
		return;
	}
	// Refreshed only when the status did not have to change.
	if (!noRefresh)
		status->refresh();
}

WaitStatusScope::~WaitStatusScope()
{
	if (status && previous != requested)
		status->setWaiting(previous);
}

} // namespace Morvellan::Model
