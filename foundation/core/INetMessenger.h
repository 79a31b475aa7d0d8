// The network messenger as the messenger sees it: the hook through which messages for named receivers
// are also sent to the program's other instances on the network.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class FMessage;

class INetMessenger
{
public:
	virtual ~INetMessenger() = default;
	// Sends name and message to every reachable peer on threads of its own and returns at once; it takes its
	// own reference to the message for that work, so the caller keeps its reference.
	virtual void forwardMessage(const char8* receiverName, FMessage* message) = 0;
};

} // namespace Morvellan
