// The event-queue accessor and its null queue.
#include "foundation/core/EventQueueProvider.h"

namespace Morvellan::Model {

Core::ITProvider<IEventQueue>* eventQueueProvider = nullptr;

IEventQueue* getEventQueue()
{
	if (Core::ITProvider<IEventQueue>* provider = eventQueueProvider)
		if (IEventQueue* queue = provider->get())
			return queue;
	return &NoEventQueue::instance();
}

void NoEventQueue::push(std::unique_ptr<IJob>)
{
	// The job is destroyed with the argument, never run.
}

bool NoEventQueue::execute(std::unique_ptr<IJob>)
{
	return false;
}

NoEventQueue& NoEventQueue::instance()
{
	// Never destroyed, so that code running in exit handlers still finds a queue.
	static NoEventQueue* const queue = new NoEventQueue;
	return *queue;
}

} // namespace Morvellan::Model
