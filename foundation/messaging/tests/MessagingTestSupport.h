// Receivers and a network forwarder that record what reaches them, for the messaging tests.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/core/INetMessenger.h"
#include "foundation/messaging/IMessenger.h"
#include "foundation/services/FMessage.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Morvellan::MessagingTest {

// Lives on the stack: its last reference is never released by the tests.
class RecordingReceiver : public CmObject
{
public:
	bool notify(FMessage* message) override
	{
		ids.emplace_back(message ? message->getMessageID() : "<null>");
		threads.push_back(std::this_thread::get_id());
		if (action)
			action(message);
		return true;
	}

	std::vector<std::string> ids;
	std::vector<std::thread::id> threads;
	std::function<void(FMessage*)> action;
};

class InterfaceReceiver : public FObject, public IMessageReceiver
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (obj && iidEqual(id, IMessageReceiver::iid.toTUID()))
		{
			addRef();
			*obj = static_cast<IMessageReceiver*>(this);
			return resultOk;
		}
		return FObject::queryInterface(id, obj);
	}
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	int32 receiveMessage(IMessage* message) override
	{
		ids.emplace_back(message ? message->getMessageID() : "<null>");
		return 7;
	}

	std::vector<std::string> ids;
};

class RecordingForwarder : public INetMessenger
{
public:
	void forwardMessage(const char8* receiverName, FMessage* message) override
	{
		forwarded.emplace_back(receiverName, message ? message->getMessageID() : "<null>");
	}

	std::vector<std::pair<std::string, std::string>> forwarded;
};

// The object's reference count, read without changing it.
template <class T>
uint32 referencesOf(T* object)
{
	object->addRef();
	return object->release();
}

} // namespace Morvellan::MessagingTest
