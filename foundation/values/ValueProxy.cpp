// The value proxy's forwarding, the exchange of its inner value and the alias variant.
#include "foundation/values/ValueProxy.h"

#include "foundation/core/EventQueueProvider.h"

namespace Morvellan::Binding {

namespace {

FUnknown* createValueProxy()
{
	return static_cast<FObject*>(new ValueProxy);
}

FUnknown* createAliasValue()
{
	return static_cast<FObject*>(new AliasValue);
}

FUnknown* createProxyInterface()
{
	return static_cast<IValue2*>(new ValueProxy);
}

FUnknown* createAliasInterface()
{
	return static_cast<IValue2*>(new AliasValue);
}

constexpr FUID proxyInterfaceClassId{0x1F6A3B82, 0xC4E54D19, 0xA07B6E33, 0x5D2C8F41};
constexpr FUID aliasInterfaceClassId{0x82D4E7A1, 0x3C9B4A6E, 0xB51F0C28, 0x7E6A9D53};
MetaClass proxyInterfaceRecord(nullptr, &createProxyInterface,
                               reinterpret_cast<const char8*>(proxyInterfaceClassId.toTUID()), nullptr, 0);
MetaClass aliasInterfaceRecord(nullptr, &createAliasInterface,
                               reinterpret_cast<const char8*>(aliasInterfaceClassId.toTUID()), nullptr, 0);

} // namespace

MetaClass ValueProxy::metaClassRecord("UValueProxy", &createValueProxy, nullptr, &Value::metaClassRecord, 0);
MetaClass AliasValue::metaClassRecord("UAliasValue", &createAliasValue, nullptr, &ValueProxy::metaClassRecord, 0);

ValueProxy::ValueProxy(Value* value)
{
	setFlags(kUnrecorded, true);
	tag = -1;
	if (value)
		setValueObject(value);
}

ValueProxy::ValueProxy(const ValueProxy& other) : Value(), IValueProxy()
{
	setFlags(kUnrecorded, true);
	tag = -1;
	if (other.inner)
		setValueObject(other.inner);
}

ValueProxy::~ValueProxy()
{
	if (inner)
	{
		detachInner();
		reportChange();
	}
}

tresult ValueProxy::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IValueProxy::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IValueProxy*>(this);
		return resultOk;
	}
	const tresult own = Value::queryInterface(id, obj);
	if (own == resultOk || !inner)
		return own;
	return inner->queryInterface(id, obj);
}

bool ValueProxy::leadsHere(const Value* value) const
{
	// Every proxy in the chain was checked when it took its own inner value, so the walk ends.
	while (value)
	{
		if (value == this)
			return true;
		if (!value->isTypeOf("Binding::ValueProxy", true))
			return false;
		value = static_cast<const ValueProxy*>(value)->inner;
	}
	return false;
}

void ValueProxy::detachInner()
{
	// The proxy lets go of the target it took over; the value keeps its own.
	Value* old = inner;
	inner = nullptr;
	old->removeDependent(this);
	setTarget(nullptr, 0, false);
	old->release();
}

void ValueProxy::reportChange()
{
	if (Model::getEventQueue()->isQueueThread())
		CmObject::changed(kChanged);
	else
		changed(kChanged);
}

void ValueProxy::setValueObject(Value* value)
{
	if (value && leadsHere(value))
		return;
	if (value == inner)
	{
		if (!value)
			return;
		const int32 oldTag = tag;
		const bool sameTarget = target == value->getTarget();
		setTarget(value->getTarget(), value->getTag(), false);
		if (sameTarget && oldTag == tag)
			return;
	}
	else
	{
		if (inner)
			detachInner();
		inner = value;
		if (value)
		{
			value->addRef();
			value->addDependent(this);
			setTarget(value->getTarget(), value->getTag(), false);
		}
	}
	reportChange();
}

void ValueProxy::setSharedTarget(CmObject* newTarget, int32 newTag)
{
	setTarget(newTarget, newTag, false);
	if (inner)
		inner->setTarget(newTarget, newTag, false);
	CmObject::changed(kChanged);
}

Value* ValueProxy::getInnermostValue() const
{
	if (!inner)
		return nullptr;
	if (inner->isTypeOf("Binding::ValueProxy", true))
		return static_cast<ValueProxy*>(inner)->getInnermostValue();
	return inner;
}

void ValueProxy::setValueInterface(FUnknown* object)
{
	FObject* found = object ? FObject::objectFromUnknown(object) : nullptr;
	if (found && found->isTypeOf("Binding::Value", true))
		setValueObject(static_cast<Value*>(static_cast<CmObject*>(found)));
	else
		setValueObject(nullptr);
}

IValue2* ValueProxy::getValueInterface()
{
	return inner ? static_cast<IValue2*>(inner) : nullptr;
}

IValue2* ValueProxy::getInnermostValueInterface()
{
	Value* innermost = getInnermostValue();
	return innermost ? static_cast<IValue2*>(innermost) : nullptr;
}

void ValueProxy::update(CmObject* sender, int32 message)
{
	if (!inner || sender != inner)
		return;
	if (message == kDestroyed)
	{
		// The inner value is in its destructor: its count is spent, so it is dropped, not released.
		inner->removeDependent(this);
		inner = nullptr;
		reportChange();
		return;
	}
	if (inner->getTarget() != target || inner->getTag() != tag)
		setTarget(inner->getTarget(), inner->getTag(), false);
	CmObject::changed(message);
}

void ValueProxy::setTag(int32 newTag)
{
	Value::setTag(newTag);
	if (inner)
		inner->setTag(newTag);
}

void ValueProxy::setNotify(bool on)
{
	if (inner)
		inner->setNotify(on);
	Value::setNotify(on);
}

void ValueProxy::setImmediateUpdate(bool on)
{
	if (inner)
		inner->setImmediateUpdate(on);
	Value::setImmediateUpdate(on);
}

void ValueProxy::setValueNotify(int32 v)
{
	if (!inner)
		return;
	inner->setValueNotify(v);
	if (!inner->getTarget() && target)
		notifyTarget();
}

void ValueProxy::notifyTarget()
{
	if (!inner)
		return;
	addRef();
	const bool own = hasFlags(kEditEndUncommitted);
	setFlags(kEditEndUncommitted, inner->hasFlags(kEditEndUncommitted));
	inner->notifyTarget();
	setFlags(kEditEndUncommitted, own);
	release();
}

void ValueProxy::setNormalizedNotify(float f, bool notify)
{
	if (inner)
		inner->setNormalized(f);
	if (notify)
		notifyTarget();
}

int32 ValueProxy::getValue() const
{
	return inner ? inner->getValue() : Value::getValue();
}

void ValueProxy::getValueText(String& text)
{
	if (inner)
		inner->getValueText(text);
}

// Plain forwarding: the inner value's answer, or what a proxy without one answers.
#define MORV_FORWARD_VOID(signature, call)                                                                  \
	void ValueProxy::signature                                                                              \
	{                                                                                                       \
		if (inner)                                                                                          \
			inner->call;                                                                                    \
	}
#define MORV_FORWARD(type, signature, call, fallback)                                                       \
	type ValueProxy::signature                                                                              \
	{                                                                                                       \
		return inner ? inner->call : fallback;                                                              \
	}

MORV_FORWARD_VOID(setValue(int32 v), setValue(v))
MORV_FORWARD_VOID(setMin(int32 v), setMin(v))
MORV_FORWARD_VOID(setMax(int32 v), setMax(v))
MORV_FORWARD_VOID(setNormalized(float f), setNormalized(f))
MORV_FORWARD_VOID(setEnabled(bool on), setEnabled(on))
MORV_FORWARD_VOID(decrement(), decrement())
MORV_FORWARD_VOID(increment(), increment())
MORV_FORWARD_VOID(offsetValue(int32 delta), offsetValue(delta))
MORV_FORWARD_VOID(setValueFrom(Value* other), setValueFrom(other))
MORV_FORWARD_VOID(beginEdit(), beginEdit())
MORV_FORWARD_VOID(endEdit(bool commit), endEdit(commit))
MORV_FORWARD_VOID(setEditBrackets(bool on), setEditBrackets(on))
MORV_FORWARD_VOID(setMarked(bool on), setMarked(on))
MORV_FORWARD_VOID(setStepWholeUnits(bool on), setStepWholeUnits(on))
MORV_FORWARD_VOID(setControlOption(bool on), setControlOption(on))
MORV_FORWARD_VOID(setSendEditMessages(bool on), setSendEditMessages(on))
MORV_FORWARD_VOID(setEditing(bool on), setEditing(on))
MORV_FORWARD_VOID(setWrapAround(bool on), setWrapAround(on))
MORV_FORWARD_VOID(getValueTextTruncated(String& text, int32 maxLength), getValueTextTruncated(text, maxLength))
MORV_FORWARD_VOID(setValueFromText(const char16* text), setValueFromText(text))
MORV_FORWARD_VOID(setStyle(int32 style), setStyle(style))
MORV_FORWARD_VOID(setValueFloat(float f, bool notify), setValueFloat(f, notify))
MORV_FORWARD_VOID(setMinFloat(float f), setMinFloat(f))
MORV_FORWARD_VOID(setMaxFloat(float f), setMaxFloat(f))
MORV_FORWARD_VOID(setDefaultFloat(float f), setDefaultFloat(f))
MORV_FORWARD_VOID(setFlag(int32 kind, bool on), setFlag(kind, on))

MORV_FORWARD(int32, getMin() const, getMin(), 0)
MORV_FORWARD(int32, getMax() const, getMax(), 1)
MORV_FORWARD(int32, constrain(int32 v) const, constrain(v), 0)
MORV_FORWARD(float, getNormalized(), getNormalized(), 0.f)
MORV_FORWARD(bool, isEnabled() const, isEnabled(), false)
MORV_FORWARD(bool, getDefault(int32* out) const, getDefault(out), false)
MORV_FORWARD(bool, setDefault(int32 v), setDefault(v), false)
MORV_FORWARD(bool, hasEditBrackets() const, hasEditBrackets(), false)
MORV_FORWARD(bool, isMarked() const, isMarked(), false)
MORV_FORWARD(bool, isStepWholeUnits() const, isStepWholeUnits(), true)
MORV_FORWARD(bool, hasControlOption() const, hasControlOption(), false)
MORV_FORWARD(bool, sendsEditMessages() const, sendsEditMessages(), false)
MORV_FORWARD(bool, isEditing() const, isEditing(), false)
MORV_FORWARD(bool, isWrapAround() const, isWrapAround(), false)
MORV_FORWARD(int32, getStyle() const, getStyle(), 0)
MORV_FORWARD(float, getValueFloat(), getValueFloat(), 0.f)
MORV_FORWARD(float, getMinFloat(), getMinFloat(), 0.f)
MORV_FORWARD(float, getMaxFloat(), getMaxFloat(), 0.f)
MORV_FORWARD(int32, getValueKind(), getValueKind(), 0)
MORV_FORWARD(bool, getDefaultFloat(float* out), getDefaultFloat(out), false)
MORV_FORWARD(bool, getFlag(int32 kind), getFlag(kind), false)
MORV_FORWARD(bool, resetToDefault(), resetToDefault(), false)

#undef MORV_FORWARD_VOID
#undef MORV_FORWARD

AliasValue::AliasValue(Value* value)
{
	if (value)
		AliasValue::setValueObject(value);
}

AliasValue::AliasValue(const AliasValue& other) : ValueProxy()
{
	if (other.inner)
		AliasValue::setValueObject(other.inner);
}

AliasValue::~AliasValue()
{
	if (inner)
	{
		Value* old = inner;
		inner = nullptr;
		old->removeDependent(this);
		old->release();
		changed(kChanged);
	}
}

void AliasValue::setValueObject(Value* value)
{
	if (value == inner || (value && leadsHere(value)))
		return;
	if (inner)
	{
		Value* old = inner;
		inner = nullptr;
		old->removeDependent(this);
		old->release();
	}
	inner = value;
	if (value)
	{
		value->addRef();
		value->addDependent(this);
	}
	changed(kChanged);
}

void AliasValue::setSharedTarget(CmObject* newTarget, int32 newTag)
{
	if (inner)
		inner->setTarget(newTarget, newTag, false);
}

void AliasValue::update(CmObject* sender, int32 message)
{
	if (!inner || sender != inner)
		return;
	if (message == kDestroyed)
	{
		inner->removeDependent(this);
		inner = nullptr;
		changed(kChanged);
		return;
	}
	CmObject::changed(message);
}

} // namespace Morvellan::Binding
