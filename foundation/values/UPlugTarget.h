// The target object that stands for an interface pointer: a value bound with setTargetInterface
// reports to it, and it passes changes and edit boundaries on as calls on the interface.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/messaging/IMessenger.h"

namespace Morvellan::Binding {

class UPlugTarget : public CmObject, public IMessageReceiver
{
public:
	// The interface is not counted: its owner keeps it alive while a value is bound to it.
	explicit UPlugTarget(FUnknown* target = nullptr) : target(target) {}
	UPlugTarget(const UPlugTarget& other) : CmObject(other), IMessageReceiver(), target(other.target) {}
	UPlugTarget& operator=(const UPlugTarget&) = delete;

	// The wrapped interface answers first, so controls reach it through the plug target.
	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(UPlugTarget, CmObject)

	using CmObject::update;
	// A value's change becomes valueChanged with the value's tag; other senders are ignored.
	void update(CmObject* sender, int32 message) override;
	// "BeginEdit" and "EndEdit" become onBeginEdit and onEndEdit; true for these two ids.
	bool notify(FMessage* message) override;
	UPlugTarget* clone() const override { return new UPlugTarget(*this); }

	// 1 exactly for "IsPlugTarget": controls ask this to recognise a plug target.
	int32 receiveMessage(IMessage* message) override;

	FUnknown* getTargetInterface() const { return target; }

private:
	FUnknown* target;
};

} // namespace Morvellan::Binding
