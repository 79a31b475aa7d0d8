// Posted messages and their delivery to a receiver's message interface or its notify.
#include "foundation/messaging/FPostedMessage.h"

#include "foundation/messaging/IMessenger.h"
#include "foundation/services/FMessage.h"

#include <cstring>

namespace Morvellan {

FPostedMessage::FPostedMessage(FMessage* message, FUnknown* receiver, int32 delay)
: message(message), receiver(receiver), delay(delay)
{
}

FPostedMessage::FPostedMessage(const FPostedMessage& other)
: CmObject(other), message(other.message), receiver(other.receiver), delay(other.delay)
{
	if (message)
		message->addRef();
}

FPostedMessage::~FPostedMessage()
{
	if (message)
		message->release();
}

int32 FPostedMessage::deliver()
{
	if (!receiver)
		return -1;
	void* face = nullptr;
	if (receiver->queryInterface(IMessageReceiver::iid, &face) == resultOk && face)
	{
		auto* messageReceiver = static_cast<IMessageReceiver*>(face);
		int32 result = messageReceiver->receiveMessage(message ? message->asMessage2() : nullptr);
		messageReceiver->release();
		return result;
	}
	FObject* object = FObject::objectFromUnknown(receiver);
	if (object && object->isTypeOf("CmObject", true))
		return static_cast<CmObject*>(object)->notify(message) ? 1 : 0;
	return -1;
}

bool FPostedMessage::hasId(const char8* messageId) const
{
	if (!messageId)
		return true;
	const char8* own = message ? message->getMessageID() : nullptr;
	return std::strcmp(own ? own : "", messageId) == 0;
}

} // namespace Morvellan
