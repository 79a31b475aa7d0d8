// Passing a bound value's reports on to the interface that stands behind a plug target.
#include "foundation/values/UPlugTarget.h"

#include "foundation/services/FMessage.h"
#include "foundation/services/IMessage.h"
#include "foundation/values/IValueChangeTarget.h"
#include "foundation/values/Value.h"

namespace Morvellan::Binding {

namespace {

// The interface the target answers for id, with a reference the caller releases; null when none.
template <class Interface>
Interface* queryTarget(FUnknown* target)
{
	void* found = nullptr;
	if (!target || target->queryInterface(Interface::iid.toTUID(), &found) != resultOk)
		return nullptr;
	return static_cast<Interface*>(found);
}

} // namespace

tresult UPlugTarget::queryInterface(const TUID id, void** obj)
{
	if (!obj)
		return resultInvalidArgument;
	if (target && target->queryInterface(id, obj) == resultOk)
		return resultOk;
	if (iidEqual(id, IMessageReceiver::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IMessageReceiver*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

void UPlugTarget::update(CmObject* sender, int32)
{
	if (!sender || !sender->isTypeOf("Binding::Value", true))
		return;
	auto* value = static_cast<Value*>(sender);
	if (auto* changeTarget = queryTarget<IValueChangeTarget>(target))
	{
		changeTarget->valueChanged(static_cast<IValue2*>(value), value->getTag());
		changeTarget->release();
	}
}

bool UPlugTarget::notify(FMessage* message)
{
	if (!message)
		return false;
	bool begin = message->isMessage("BeginEdit");
	if (!begin && !message->isMessage("EndEdit"))
		return false;
	CmObject* object = message->getObject("Value");
	Value* value = object && object->isTypeOf("Binding::Value", true) ? static_cast<Value*>(object) : nullptr;
	if (auto* editTarget = queryTarget<IValueEditTarget>(target))
	{
		if (value)
		{
			if (begin)
				editTarget->onBeginEdit(static_cast<IValue2*>(value));
			else
				editTarget->onEndEdit(static_cast<IValue2*>(value));
		}
		editTarget->release();
	}
	return true;
}

int32 UPlugTarget::receiveMessage(IMessage* message)
{
	return message && message->isMessageID("IsPlugTarget") == 1 ? 1 : 0;
}

} // namespace Morvellan::Binding
