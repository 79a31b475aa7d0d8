// The messenger's receivers by name and its numbered groups of receivers.
#include "foundation/messaging/FMessenger.h"

#include "foundation/base/containers/CmAssociation.h"
#include "foundation/base/text/CmString.h"
#include "foundation/core/INetMessenger.h"
#include "foundation/services/FMessage.h"

#include <vector>

namespace Morvellan {

using Base::Thread::FGuard;

namespace {

// Holds the references taken under the receiver lock until the calls made outside it are done.
class RetainedObjects
{
public:
	RetainedObjects() = default;
	RetainedObjects(const RetainedObjects&) = delete;
	RetainedObjects& operator=(const RetainedObjects&) = delete;
	~RetainedObjects()
	{
		for (CmObject* object : objects)
			object->release();
	}

	void add(CmObject* object)
	{
		object->addRef();
		objects.push_back(object);
	}
	const std::vector<CmObject*>& all() const { return objects; }

private:
	std::vector<CmObject*> objects;
};

} // namespace

// ---- named receivers -----------------------------------------------------------------------------------

CmObject* FMessenger::retainReceiver(const char8* name)
{
	if (!name)
		return nullptr;
	FGuard guard(receiverLock);
	CmString key(name, -1);
	CmObject* receiver = receivers.lookup(&key);
	// The reference keeps a receiver that is unregistered and released meanwhile alive for the caller's call.
	if (receiver)
		receiver->addRef();
	return receiver;
}

bool FMessenger::registerReceiver(const char8* name, CmObject* receiver)
{
	if (!name)
		return false;
	FGuard guard(receiverLock);
	auto* key = new CmString(name, -1);
	if (!receivers.addPair(key, receiver))
	{
		key->release();
		return false;
	}
	return true;
}

bool FMessenger::unregisterReceiver(const char8* name)
{
	if (!name)
		return false;
	CmObject* receiver = nullptr;
	{
		FGuard guard(receiverLock);
		CmString probe(name, -1);
		CmAssociation* entry = receivers.findEntry(&probe);
		if (!entry)
			return false;
		CmObject* key = entry->getKey();
		receiver = entry->getValue();
		receivers.remove(&probe);
		key->release();
	}
	// Outside the receiver lock: cancelling waits for a running pass, whose receivers may need that lock.
	if (receiver)
		cancelPostedMessages(receiver, nullptr);
	return true;
}

int32 FMessenger::sendToReceiver(const char8* name, FMessage* message, bool forward)
{
	CmObject* receiver = retainReceiver(name);
	if (!receiver)
		return 0;
	if (forward)
		if (INetMessenger* forwarder = netMessenger.load())
			forwarder->forwardMessage(name, message);
	int32 result = receiver->notify(message) ? 1 : 0;
	receiver->release();
	return result;
}

void FMessenger::postToReceiver(const char8* name, FMessage* message, bool forward)
{
	// The forwarder is called without the receiver lock: it may send by name or wait for other threads.
	if (forward)
	{
		CmObject* receiver = retainReceiver(name);
		if (!receiver)
		{
			if (message)
				message->release();
			return;
		}
		if (INetMessenger* forwarder = netMessenger.load())
			forwarder->forwardMessage(name, message);
		receiver->release();
	}
	bool posted = false;
	if (name)
	{
		// Lookup and post under the receiver lock (the post lock follows it in the lock order), so that an
		// unregistering thread either finds the message to cancel or keeps it from being posted.
		FGuard guard(receiverLock);
		CmString key(name, -1);
		if (CmObject* receiver = receivers.lookup(&key))
		{
			postMessage(receiver, message, false, 0);
			posted = true;
		}
	}
	if (!posted && message)
		message->release();
}

// ---- groups --------------------------------------------------------------------------------------------

CmLinkedList* FMessenger::groupAt(int32 number) const
{
	if (!groups || number < 1)
		return nullptr;
	return static_cast<CmLinkedList*>(groups->at(number - 1));
}

int32 FMessenger::createHandlerGroup()
{
	FGuard guard(receiverLock);
	if (!groups)
	{
		groups = new CmLinkedList;
		groups->setOwnership(CmContainer::kOwned);
	}
	groups->append(new CmLinkedList);
	return groups->total();
}

bool FMessenger::removeHandlerGroup(int32 number)
{
	FGuard guard(receiverLock);
	if (!groupAt(number))
		return false;
	return groups->removeAt(number - 1);
}

bool FMessenger::addHandler(int32 number, CmObject* handler)
{
	FGuard guard(receiverLock);
	CmLinkedList* group = groupAt(number);
	return group && group->append(handler);
}

bool FMessenger::removeHandler(int32 number, CmObject* handler)
{
	FGuard guard(receiverLock);
	CmLinkedList* group = groupAt(number);
	return group && group->remove(handler);
}

bool FMessenger::sendToHandlers(int32 number, FMessage* message)
{
	RetainedObjects members;
	bool anyGroup = false;
	{
		FGuard guard(receiverLock);
		anyGroup = groups != nullptr;
		if (CmLinkedList* group = groupAt(number))
		{
			CmIterator* it = group->newIterator();
			while (!it->done())
				if (CmObject* member = it->next())
					members.add(member);
			delete it;
		}
	}
	for (CmObject* member : members.all())
		member->notify(message);
	return anyGroup;
}

void FMessenger::postToHandlers(int32 number, FMessage* message)
{
	{
		// Posting takes only the post lock, which follows the receiver lock in the lock order.
		FGuard guard(receiverLock);
		CmLinkedList* group = groupAt(number);
		if (group && message)
		{
			CmIterator* it = group->newIterator();
			while (!it->done())
				postMessage(it->next(), message->clone(), false, 0);
			delete it;
		}
	}
	if (message)
		message->release();
}

} // namespace Morvellan
