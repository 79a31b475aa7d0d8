// The messenger's process instance, posting, cancelling, the pending-message query and dispatch passes.
#include "foundation/messaging/FMessenger.h"

#include "foundation/base/objects/MetaClass.h"
#include "foundation/messaging/FPostedMessage.h"
#include "foundation/services/FMessage.h"

#include <vector>

namespace Morvellan {

using Base::Thread::FGuard;

namespace {

std::atomic<FMessenger*> processMessenger{nullptr};
std::atomic<bool> processMessengerGone{false};

FUnknown* createMessengerInterface()
{
	FMessenger* messenger = FMessenger::instance();
	return messenger ? static_cast<IMessenger*>(messenger) : nullptr;
}

// Components ask the class factory for the messenger by its interface id.
MetaClass messengerById(nullptr, &createMessengerInterface, reinterpret_cast<const char8*>(IMessenger::iid.toTUID()), nullptr, 0);

// Made during static initialisation, so that the first post from any thread finds it.
[[maybe_unused]] FMessenger* const builtAtStart = FMessenger::instance();

FMessage* messageOf(IMessage* message)
{
	if (!message)
		return nullptr;
	FObject* object = FObject::objectFromUnknown(message);
	if (!object || !object->isTypeOf("FMessage", true))
		return nullptr;
	return static_cast<FMessage*>(object);
}

// Receiver: the same pointer, or any when anyReceiver; id: equal, or any when null.
bool matches(const FPostedMessage* posted, FUnknown* receiver, bool anyReceiver, const char8* messageId)
{
	return (anyReceiver || posted->getReceiver() == receiver) && posted->hasId(messageId);
}

// Removes and releases every entry of the receiver that matches; the queue holds no references (mode 0).
void removeMatching(CmQueue& queue, FUnknown* receiver, const char8* messageId)
{
	std::vector<FPostedMessage*> matching;
	CmIterator* it = queue.newIterator();
	while (!it->done())
	{
		auto* posted = static_cast<FPostedMessage*>(it->next());
		if (matches(posted, receiver, false, messageId))
			matching.push_back(posted);
	}
	delete it;
	for (FPostedMessage* posted : matching)
	{
		queue.remove(posted);
		posted->release();
	}
}

bool containsMatching(const CmQueue& queue, FUnknown* receiver, bool anyReceiver, const char8* messageId)
{
	bool found = false;
	CmIterator* it = queue.newIterator();
	while (!found && !it->done())
		found = matches(static_cast<FPostedMessage*>(it->next()), receiver, anyReceiver, messageId);
	delete it;
	return found;
}

} // namespace

FMessenger* FMessenger::instance()
{
	// Once the process messenger is gone, callers skip their work instead of reviving it.
	if (processMessengerGone.load())
		return nullptr;
	static FMessenger messenger;
	return processMessenger.load();
}

FMessenger::FMessenger()
{
	FMessenger* none = nullptr;
	processMessenger.compare_exchange_strong(none, this);
}

FMessenger::~FMessenger()
{
	if (processMessenger.load() == this)
	{
		processMessengerGone.store(true);
		processMessenger.store(nullptr);
	}
	if (groups)
		groups->release();
	groups = nullptr;
	// The names are the messenger's own; the receivers are not.
	std::vector<CmObject*> names;
	CmIterator* it = receivers.newIterator();
	while (!it->done())
		names.push_back(static_cast<CmAssociation*>(it->next())->getKey());
	delete it;
	receivers.removeAll();
	for (CmObject* name : names)
		name->release();
	// Pending messages are released undelivered with the queues.
	waiting.setOwnership(CmContainer::kOwned);
	delivering.setOwnership(CmContainer::kOwned);
}

tresult FMessenger::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IMessenger::iid.toTUID()))
	{
		*obj = static_cast<IMessenger*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

// ---- posting ----------------------------------------------------------------------------------------

void FMessenger::appendPosted(FUnknown* receiver, FMessage* message, int32 delay)
{
	waiting.enqueue(new FPostedMessage(message, receiver, delay));
	waitingCount.store(waiting.total());
}

void FMessenger::postMessage(FUnknown* receiver, FMessage* message, bool unique, int32 delay)
{
	FGuard guard(postLock);
	// Only the waiting list is searched: a message that a pass has already taken does not stop a new one.
	if (unique && message)
	{
		const char8* messageId = message->getMessageID();
		if (containsMatching(waiting, receiver, false, messageId ? messageId : ""))
		{
			message->release();
			return;
		}
	}
	appendPosted(receiver, message, delay);
}

tresult FMessenger::postMessage(FUnknown* receiver, IMessage* message)
{
	FMessage* posted = messageOf(message);
	if (!posted)
		return resultInvalidArgument;
	postMessage(receiver, posted, false, 0);
	return resultOk;
}

void FMessenger::cancelPostedMessages(FUnknown* receiver, FMessage* message)
{
	FGuard dispatch(dispatchLock);
	FGuard post(postLock);
	if (waiting.isEmpty() && delivering.isEmpty())
		return;
	const char8* messageId = message ? message->getMessageID() : nullptr;
	if (message && !messageId)
		messageId = "";
	removeMatching(waiting, receiver, messageId);
	removeMatching(delivering, receiver, messageId);
	waitingCount.store(waiting.total());
}

tresult FMessenger::cancelPostedMessages(FUnknown* receiver, IMessage* message)
{
	cancelPostedMessages(receiver, messageOf(message));
	return resultOk;
}

bool FMessenger::hasPostedMessage(FUnknown* receiver, const char8* messageId)
{
	FGuard dispatch(dispatchLock);
	FGuard post(postLock);
	if (!receiver && !messageId)
		return !waiting.isEmpty();
	return containsMatching(waiting, receiver, !receiver, messageId) ||
	       containsMatching(delivering, receiver, !receiver, messageId);
}

// ---- dispatch -----------------------------------------------------------------------------------------

bool FMessenger::setDispatchBlocked(bool blocked)
{
	return dispatchBlocked.exchange(blocked);
}

bool FMessenger::deliverMessage(CmObject* receiver, FMessage* message)
{
	return receiver ? receiver->notify(message) : false;
}

void FMessenger::dispatchPostedMessages()
{
	if (dispatchBlocked.load() || waitingCount.load() == 0)
		return;
	FGuard dispatch(dispatchLock);
	{
		FGuard post(postLock);
		CmQueue keep;
		while (CmObject* entry = waiting.dequeue())
		{
			auto* posted = static_cast<FPostedMessage*>(entry);
			if (posted->getDelay() > 0)
			{
				posted->setDelay(posted->getDelay() - 1);
				keep.enqueue(posted);
			}
			else
				delivering.enqueue(posted);
		}
		while (CmObject* entry = keep.dequeue())
			waiting.enqueue(entry);
		waitingCount.store(waiting.total());
	}
	// Receivers may post, cancel, query and run a nested pass from here: the locks are recursive, and a
	// nested pass delivers what this one has not reached yet.
	while (CmObject* entry = delivering.dequeue())
	{
		auto* posted = static_cast<FPostedMessage*>(entry);
		posted->deliver();
		posted->release();
	}
}

} // namespace Morvellan
