// The messenger's interface for callers that hold only interfaces, and the interface through which
// posted messages reach receivers that are not classic objects.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IMessage;

class IMessageReceiver : public FUnknown
{
public:
	static constexpr FUID iid{0x47082185, 0x6D5D4217, 0x928DE11D, 0xB0418A03};

	virtual int32 receiveMessage(IMessage* message) = 0;
};

class IMessenger : public FUnknown
{
public:
	static constexpr FUID iid{0xC3BB1A7E, 0x4A0042AB, 0x95143F8E, 0x6042499D};

	// Posts without delay or duplicate check and takes over the caller's reference. resultInvalidArgument,
	// and the reference stays with the caller, when the message is null or not an FMessage.
	virtual tresult postMessage(FUnknown* receiver, IMessage* message) = 0;
	// All of the receiver's pending messages, or those with the message's id.
	virtual tresult cancelPostedMessages(FUnknown* receiver, IMessage* message) = 0;
	virtual bool hasPostedMessage(FUnknown* receiver) = 0;
};

} // namespace Morvellan
