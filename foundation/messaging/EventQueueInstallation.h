// Setting up the event queue through which other code hands jobs to the main thread: registered in a component
// context, or handed out by the process-wide default provider.
#pragma once

#include "foundation/core/DefaultProvider.h"
#include "foundation/thread/JobQueue.h"

namespace Morvellan {

namespace Core {
class IComponentContext;
}

using EventQueueProvider = Core::DefaultProvider<Model::IEventQueue, Threading::EventQueue>;

// The registration name of the event queue in a component context.
inline constexpr const char* kEventQueueName = "Model::IEventQueue";

// The context's event queue: the object registered under the name, when its registered type name is the name.
Model::IEventQueue* findEventQueue(Core::IComponentContext& context);
// Registers a new event queue (owned by the context) unless the context already has one.
void installEventQueue(Core::IComponentContext& context);
// The hook becomes the job queue's wake-up hook first.
void installEventQueue(Core::IComponentContext& context, Model::IQueueWorker* wakeHook);
// The hook becomes the job queue's wake-up hook; the process-wide default provider (its queue made anew on next
// use) becomes the one Model::getEventQueue consults.
EventQueueProvider* installDefaultEventQueueProvider(Model::IQueueWorker* wakeHook);

} // namespace Morvellan
