// The event-queue accessor and its null queue.
#include "foundation/core/EventQueueProvider.h"

#include "foundation/core/ComponentProvider.h"

namespace Morvellan::Model {

Core::ITProvider<IEventQueue>* eventQueueProvider = nullptr;

IEventQueue* getEventQueue(bool refresh)
{
	return Core::accessService<IEventQueue, NoEventQueue>(eventQueueProvider, refresh);
}

void NoEventQueue::push(std::unique_ptr<IJob>&&)
{
	// The job stays with the caller's pointer: its owner destroys it, it never runs.
}

bool NoEventQueue::execute(std::unique_ptr<IJob>)
{
	return false;
}

IQueueWorker* getNoQueueWorker()
{
	static NoQueueWorker* const worker = new NoQueueWorker;
	return worker;
}

NoEventQueue& NoEventQueue::instance()
{
	return static_cast<NoEventQueue&>(Core::ComponentProvider<IEventQueue, NoEventQueue>::fallback());
}

} // namespace Morvellan::Model
