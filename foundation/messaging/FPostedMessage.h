// One message waiting in the messenger for its receiver, with the number of dispatch passes it still waits.
#pragma once

#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class FMessage;

class FPostedMessage : public CmObject
{
public:
	// Takes over the caller's reference to the message; the receiver is held without one.
	FPostedMessage(FMessage* message, FUnknown* receiver, int32 delay);
	// Holds its own reference to the same message.
	FPostedMessage(const FPostedMessage& other);
	FPostedMessage& operator=(const FPostedMessage&) = delete;
	~FPostedMessage() override;

	MORV_TYPE_TEST(FPostedMessage, CmObject)
	FPostedMessage* clone() const override { return new FPostedMessage(*this); }

	// The receiver's result: its IMessageReceiver answer, else its notify result as 1 or 0, else -1 when it
	// is neither (or there is no receiver).
	int32 deliver();

	FMessage* getMessage() const { return message; }
	FUnknown* getReceiver() const { return receiver; }
	int32 getDelay() const { return delay; }
	void setDelay(int32 value) { delay = value; }

	// The message's id equals the text exactly; a null text matches any id.
	bool hasId(const char8* messageId) const;

private:
	FMessage* message;
	FUnknown* receiver;
	int32 delay;
};

} // namespace Morvellan
