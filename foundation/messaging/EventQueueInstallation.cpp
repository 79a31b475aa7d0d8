// Installing the event queue in a component context or through the default provider.
#include "foundation/messaging/EventQueueInstallation.h"

#include "foundation/core/EventQueueProvider.h"
#include "foundation/core/IComponentContext.h"
#include "foundation/messaging/NotificationFlush.h"

#include <cstring>

namespace Morvellan {

namespace {

void deleteEventQueue(void* queue)
{
	delete static_cast<Model::IEventQueue*>(queue);
}

// The process-wide provider; at exit it stops being the installed one before it goes.
struct DefaultEventQueueProvider
{
	~DefaultEventQueueProvider()
	{
		if (Model::eventQueueProvider == &provider)
			Model::eventQueueProvider = nullptr;
	}
	EventQueueProvider provider;
};

} // namespace

Model::IEventQueue* findEventQueue(Core::IComponentContext& context)
{
	Core::AnyRef found = context.find(kEventQueueName);
	if (!found.pointer || !found.name || std::strcmp(found.name, kEventQueueName) != 0)
		return nullptr;
	// Registered under the interface's name, so the object is that interface.
	return static_cast<Model::IEventQueue*>(found.pointer);
}

void installEventQueue(Core::IComponentContext& context)
{
	if (findEventQueue(context))
		return;
	Model::IEventQueue* queue = new Threading::EventQueue;
	// Whatever the context does not take over is deleted with the envelope.
	Core::AnyData data(kEventQueueName, queue, &deleteEventQueue);
	context.registry().add(std::move(data));
}

void installEventQueue(Core::IComponentContext& context, Model::IQueueWorker* wakeHook)
{
	getJobQueue()->setWakeUpHook(wakeHook);
	installEventQueue(context);
}

EventQueueProvider* installDefaultEventQueueProvider(Model::IQueueWorker* wakeHook)
{
	getJobQueue()->setWakeUpHook(wakeHook);
	static DefaultEventQueueProvider holder;
	holder.provider.reset();
	Model::eventQueueProvider = &holder.provider;
	return &holder.provider;
}

} // namespace Morvellan
