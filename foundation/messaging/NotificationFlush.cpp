// The main thread's pump over the update handler, the messenger and the job queue.
#include "foundation/messaging/NotificationFlush.h"

#include "foundation/base/objects/UpdateHandler.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/thread/JobQueue.h"

namespace Morvellan {

namespace {

void deliverDeferredUpdates()
{
	// None while the program shuts down.
	if (UpdateHandler* handler = UpdateHandler::instance(true))
		handler->deliverQueuedUpdates(nullptr);
}

} // namespace

void flushPendingNotifications(const bool* busy, bool runJobs)
{
	if (busy && *busy)
		return;
	deliverDeferredUpdates();
	if (FMessenger* messenger = FMessenger::instance())
		messenger->dispatchPostedMessages();
	deliverDeferredUpdates();
	if (runJobs)
		getJobQueue()->runQueuedJobs();
}

Threading::JobQueue* getJobQueue()
{
	return &Threading::globalJobQueue();
}

void clearJobQueue()
{
	getJobQueue()->clear();
}

} // namespace Morvellan
