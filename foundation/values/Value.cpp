// The on/off base value: flags, target, edits, change reports, text and persistence.
#include "foundation/values/Value.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/StringObject.h"
#include "foundation/base/objects/UpdateHandler.h"
#include "foundation/components/TranslatedText.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/services/FMessage.h"
#include "foundation/values/IValueChangeTarget.h"
#include "foundation/values/UPlugTarget.h"
#include "foundation/values/ValueNumbers.h"
#include "foundation/values/IApplicationEventHook.h"
#include "foundation/values/IEventHookRegistry.h"

#include <algorithm>

namespace Morvellan::Binding {

namespace {

constexpr uint32 kNewValueFlags = static_cast<uint32>(Value::kStyleOnOff) | Value::kEnabled;

TranslatedText textOn(u"On", "foundation\\values\\Value");
TranslatedText textOff(u"Off", "foundation\\values\\Value");

FUnknown* createValueObject()
{
	return static_cast<FObject*>(new Value);
}

FUnknown* createValueInterface()
{
	return static_cast<IValue2*>(new Value);
}

// Components make a plain value by this id and get its IValue2 interface.
constexpr FUID valueInterfaceClassId{0x63EE7C7A, 0x1FA7467B, 0xA55D95C9, 0xD9BA4774};
MetaClass valueInterfaceRecord(nullptr, &createValueInterface,
                               reinterpret_cast<const char8*>(valueInterfaceClassId.toTUID()), nullptr, 0);

} // namespace

MetaClass Value::metaClassRecord("UValue", &createValueObject, nullptr, &CmObject::metaClassRecord, 0);

Value::Value() : flags(kNewValueFlags), tag(0), target(nullptr), stringRepresentation(nullptr), editDepth(0) {}

Value::Value(const Value& other)
    : CmObject(other),
      IValue2(),
      IStringRepresentationTarget(),
      flags(other.flags),
      tag(other.tag),
      target(other.target),
      stringRepresentation(other.stringRepresentation),
      editDepth(0)
{
	if (target && (flags & kTargetOwned))
		target->addRef();
	if (stringRepresentation)
		stringRepresentation->addRef();
}

Value::~Value()
{
	if (stringRepresentation)
		stringRepresentation->release();
	if (target && (flags & kTargetOwned))
		target->release();
	target = nullptr;
	// The count reads -1000 here, so the handler's key query cannot destroy the value a second time.
	if (UpdateHandler* handler = UpdateHandler::instance(true))
	{
		FUnknown* self = static_cast<FObject*>(this);
		handler->notifyDependentsNow(self, kDestroyed);
		handler->dropQueuedUpdates(self);
	}
}

tresult Value::queryInterface(const TUID id, void** obj)
{
	if (!obj)
		return resultInvalidArgument;
	if (iidEqual(id, IParameter::iid.toTUID()) || iidEqual(id, IValue::iid.toTUID()) ||
	    iidEqual(id, IValue2::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IValue2*>(this);
		return resultOk;
	}
	if (iidEqual(id, IStringRepresentationTarget::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IStringRepresentationTarget*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

void Value::addDependent(IDependent* dependent)
{
	flags &= ~kMuteUntilListened;
	CmObject::addDependent(dependent);
}

void Value::changed(int32 message)
{
	if (flags & (kMuteUntilListened | kSilent))
		return;
	if (flags & kImmediateUpdate)
	{
		CmObject::changed(message);
		return;
	}
	// Several changes before the next delivery reach the dependents once.
	if (UpdateHandler* handler = UpdateHandler::instance(true))
		handler->queueDeferredUpdate(static_cast<FObject*>(this), message);
}

bool Value::readBinary(FArchive& archive)
{
	int32 value = 0;
	// A short read leaves the value as it was: applying a made-up 0 would pass damage off as data.
	if (!archive.getStreamer().readInt32(value))
		return false;
	setValue(value);
	return true;
}

bool Value::writeBinary(FArchive& archive)
{
	archive.getStreamer().writeInt32(getValue());
	return archive.checkError() == 0;
}

bool Value::storeAttributes(FAttributes& attributes)
{
	attributes.setInt("Value", getValue());
	attributes.setInt("Min", getMin());
	attributes.setInt("Max", getMax());
	return true;
}

bool Value::restoreAttributes(FAttributes& attributes)
{
	int32 number = 0;
	if (attributes.getInt32("Min", number))
		setMin(number);
	if (attributes.getInt32("Max", number))
		setMax(number);
	if (attributes.getInt32("Value", number))
		setValue(number);
	return true;
}

void Value::setTarget(CmObject* newTarget, int32 newTag, bool owned)
{
	// The old target goes last, so that a target that only this value kept alive is not used after release.
	CmObject* old = (flags & kTargetOwned) ? target : nullptr;
	target = newTarget;
	tag = newTag;
	setFlags(kTargetOwned, owned && newTarget);
	if (old)
		old->release();
}

void Value::setTag(int32 newTag)
{
	tag = newTag;
}

int32 Value::getTag() const
{
	return tag;
}

void Value::setValue(int32 value)
{
	bool on = value != 0;
	if (on == ((flags & kOn) != 0))
		return;
	setFlags(kOn, on);
	changed(kChanged);
}

int32 Value::getValue() const
{
	return (flags & kOn) ? 1 : 0;
}

int32 Value::getMin() const
{
	return 0;
}

void Value::setMin(int32) {}

int32 Value::getMax() const
{
	return 1;
}

void Value::setMax(int32) {}

int32 Value::constrain(int32 value) const
{
	int32 low = getMin();
	int32 high = getMax();
	if (isWrapAround() && low < high)
	{
		if (value >= low && value <= high)
			return value;
		// The range holds high - low + 1 values; one step past either end lands on the other end.
		int64 count = static_cast<int64>(high) - low + 1;
		int64 offset = (static_cast<int64>(value) - low) % count;
		if (offset < 0)
			offset += count;
		return static_cast<int32>(low + offset);
	}
	// Minimum first, maximum last: a range whose maximum fell below its minimum gives the maximum.
	if (value < low)
		value = low;
	if (value > high)
		value = high;
	return value;
}

float Value::getNormalized()
{
	int32 low = getMin();
	int32 high = getMax();
	if (high == low)
		return 0.f;
	return static_cast<float>(static_cast<int64>(getValue()) - low) / static_cast<float>(static_cast<int64>(high) - low);
}

void Value::setNormalized(float value)
{
	int32 low = getMin();
	float span = static_cast<float>(static_cast<int64>(getMax()) - low);
	setValue(addSaturated(low, truncateToInt32(static_cast<double>(span * value))));
}

void Value::setEnabled(bool on)
{
	if (on == ((flags & kEnabled) != 0))
		return;
	setFlags(kEnabled, on);
	changed(kChanged);
}

bool Value::isEnabled() const
{
	return (flags & kEnabled) != 0;
}

void Value::setNotify(bool on)
{
	setFlags(kSilent, !on);
}

void Value::setImmediateUpdate(bool on)
{
	setFlags(kImmediateUpdate, on);
}

void Value::decrement()
{
	int32 value = getValue();
	if (value != getMin())
		setValueNotify(addSaturated(value, -1));
}

void Value::increment()
{
	int32 value = getValue();
	if (value != getMax())
		setValueNotify(addSaturated(value, 1));
}

void Value::offsetValue(int32 delta)
{
	setValueNotify(constrain(addSaturated(getValue(), delta)));
}

void Value::setValueFrom(Value* other)
{
	if (other)
		setValueNotify(other->getValue());
}

void Value::toggle()
{
	bool brackets = hasEditBrackets();
	if (brackets)
		beginEdit();
	setValueNotify(getValue() == 0 ? 1 : 0);
	if (brackets)
		endEdit(true);
}

bool Value::getDefault(int32*) const
{
	return false;
}

bool Value::setDefault(int32)
{
	return false;
}

void Value::setValueNotify(int32 value)
{
	setValue(value);
	notifyTarget();
}

bool Value::reportsToHook() const
{
	return !suppressHookReports.load(std::memory_order_relaxed) && !(flags & kUnrecorded);
}

void Value::notifyTarget()
{
	if (reportsToHook())
		if (IApplicationEventHook* hook = applicationEventHook.load(std::memory_order_acquire))
			hook->onValueChanged(asIValue2());
	// The target reads value and tag from the value itself.
	if (target)
		target->update(static_cast<CmObject*>(this), kChanged);
}

void Value::sendEditMessage(const char8* messageId)
{
	FMessage* message = new FMessage(messageId);
	// A plain pointer: the message lives only for this call.
	message->setObject("Value", this, 0);
	target->notify(message);
	message->release();
}

void Value::beginEdit()
{
	if (editDepth++ > 0)
		return;
	setEditing(true);
	bool handledByTarget = false;
	if (sendsEditMessages() && target)
	{
		sendEditMessage("BeginEdit");
		// A plug target passes the edit boundaries on itself; the value does not update it at the boundary.
		handledByTarget = target && target->isTypeOf("UPlugTarget", true);
	}
	if (!handledByTarget && ((flags & kUpdateAtEditStart) || hasEditBrackets()))
		notifyTarget();
}

void Value::endEdit(bool commit)
{
	if (editDepth == 0)
		return;
	if (--editDepth > 0)
		return;
	setEditing(false);
	if (sendsEditMessages() && target)
	{
		sendEditMessage("EndEdit");
		if (target && target->isTypeOf("UPlugTarget", true))
			return;
	}
	if ((flags & kUpdateAtEditEnd) || hasEditBrackets())
	{
		// The target may drop its last reference to the value while it is told.
		addRef();
		uint32 previous = flags & kEditEndUncommitted;
		setFlags(kEditEndUncommitted, !commit);
		notifyTarget();
		flags = (flags & ~kEditEndUncommitted) | previous;
		release();
	}
}

void Value::setEditBrackets(bool on)
{
	setFlags(kEditBrackets, on);
}

bool Value::hasEditBrackets() const
{
	return (flags & kEditBrackets) != 0;
}

void Value::setMarked(bool on)
{
	if (on == ((flags & kMarked) != 0))
		return;
	setFlags(kMarked, on);
	changed(kMarkedChanged);
}

bool Value::isMarked() const
{
	return (flags & kMarked) != 0;
}

void Value::setStepWholeUnits(bool on)
{
	setFlags(kStepWholeUnits, on);
}

bool Value::isStepWholeUnits() const
{
	return (flags & kStepWholeUnits) != 0;
}

void Value::setFineSteps(bool on)
{
	setFlags(kFineSteps, on);
}

bool Value::hasFineSteps() const
{
	return (flags & kFineSteps) != 0;
}

void Value::setControlOption(bool on)
{
	setFlags(kControlOption, on);
}

bool Value::hasControlOption() const
{
	return (flags & kControlOption) != 0;
}

void Value::setSendEditMessages(bool on)
{
	setFlags(kSendEditMessages, on);
}

bool Value::sendsEditMessages() const
{
	return (flags & kSendEditMessages) != 0;
}

bool Value::isEditing() const
{
	return (flags & kEditing) != 0;
}

void Value::setEditing(bool on)
{
	if (isEditing() == on)
		return;
	setFlags(kEditing, on);
	changed(kEditStateChanged);
	if (reportsToHook())
		if (IApplicationEventHook* hook = applicationEventHook.load(std::memory_order_acquire))
			hook->onValueEditing(asIValue2());
}

bool Value::isWrapAround() const
{
	return (flags & kWrapAround) != 0;
}

void Value::setWrapAround(bool) {}

bool Value::getTextFromRepresentation(String& text)
{
	if (!stringRepresentation)
		return false;
	StringObject* result = new StringObject;
	bool answered = stringRepresentation->toString(asIValue2(), static_cast<IString*>(result)) == resultOk;
	if (answered)
		text = *result;
	result->release();
	return answered;
}

bool Value::setFromRepresentation(const char16* text)
{
	return stringRepresentation && stringRepresentation->fromString(asIValue2(), text) == resultOk;
}

void Value::getValueText(String& text)
{
	if (getTextFromRepresentation(text))
		return;
	text.assignWide((flags & kOn) ? textOn.get() : textOff.get());
}

void Value::getValueTextFor(int32 value, String& text)
{
	bool wasNotifying = !(flags & kSilent);
	if (wasNotifying)
		setNotify(false);
	int32 current = getValue();
	setValue(value);
	getValueText(text);
	setValue(current);
	if (wasNotifying)
		setNotify(true);
}

void Value::getValueTextForNormalized(float value, String& text)
{
	bool wasNotifying = !(flags & kSilent);
	if (wasNotifying)
		setNotify(false);
	float current = getNormalized();
	setNormalized(value);
	getValueText(text);
	setNormalized(current);
	if (wasNotifying)
		setNotify(true);
}

void Value::getValueTextTruncated(String& text, int32 maxLength)
{
	getValueText(text);
	int32 keep = std::max<int32>(maxLength, 0);
	if (text.length() > keep)
		text.remove(keep);
}

void Value::setValueFromText(const char16* text)
{
	if (setFromRepresentation(text))
		return;
	bool on = text && ConstString(text).compare(ConstString(textOn.get()), 0) == 0;
	setValueNotify(on ? 1 : 0);
}

void Value::setStyle(int32 style)
{
	flags = (flags & ~static_cast<uint32>(kStyleMask)) | (static_cast<uint32>(style) & kStyleMask);
}

int32 Value::getStyle() const
{
	return static_cast<int32>(flags & kStyleMask);
}

int32 Value::getValueInt()
{
	return getValue();
}

void Value::getValueText128(char16 text[128])
{
	String value;
	getValueText(value);
	const char16* wide = value.wideText();
	int32 count = std::min<int32>(ConstString::strlen16(wide), 127);
	std::copy(wide, wide + count, text);
	text[count] = 0;
	text[127] = 0;
}

int32 Value::getMinInt()
{
	return getMin();
}

int32 Value::getMaxInt()
{
	return getMax();
}

void Value::setTargetInterface(FUnknown* newTarget, int32 newTag)
{
	UPlugTarget* plugTarget = nullptr;
	if (newTarget)
	{
		plugTarget = new UPlugTarget(newTarget);
		void* editTarget = nullptr;
		if (newTarget->queryInterface(IValueEditTarget::iid.toTUID(), &editTarget) == resultOk && editTarget)
		{
			setSendEditMessages(true);
			static_cast<IValueEditTarget*>(editTarget)->release();
		}
	}
	setTarget(plugTarget, newTag, true);
}

float Value::getValueFloat()
{
	return static_cast<float>(getValue());
}

void Value::setValueFloat(float value, bool notify)
{
	setValueAndNotify(truncateToInt32(value), notify);
}

float Value::getMinFloat()
{
	return static_cast<float>(getMin());
}

float Value::getMaxFloat()
{
	return static_cast<float>(getMax());
}

void Value::setMinFloat(float value)
{
	setMin(truncateToInt32(value));
}

void Value::setMaxFloat(float value)
{
	setMax(truncateToInt32(value));
}

int32 Value::getValueKind()
{
	return 0;
}

void Value::setNotifyInterface(bool on)
{
	setNotify(on);
}

void Value::setEditState(bool begin)
{
	if (begin)
		beginEdit();
	else
		endEdit(true);
}

bool Value::isEditingInterface()
{
	return isEditing();
}

void Value::getValueText16(char16* buffer, int32* size)
{
	String value;
	getValueText(value);
	const char16* wide = value.wideText();
	int32 length = ConstString::strlen16(wide);
	if (buffer && size)
	{
		if (*size < 1)
			return;
		int32 count = std::min(length, *size - 1);
		std::copy(wide, wide + count, buffer);
		buffer[count] = 0;
		buffer[*size - 1] = 0;
	}
	else if (buffer)
	{
		std::copy(wide, wide + length + 1, buffer);
	}
	else if (size)
	{
		*size = length + 1;
	}
}

void Value::setValueFromText16(const char16* text, bool notify)
{
	if (!text)
		return;
	if (notify)
	{
		setValueFromText(text);
		return;
	}
	// The target is taken away for the duration so that it is not told; an owned target keeps its
	// reference meanwhile because only the field is cleared.
	CmObject* keptTarget = target;
	target = nullptr;
	setValueFromText(text);
	target = keptTarget;
}

void Value::setNormalizedNotify(float value, bool notify)
{
	setNormalized(value);
	if (notify)
		notifyTarget();
}

void Value::setValueAndNotify(int32 value, bool notify)
{
	setValue(value);
	if (notify)
		notifyTarget();
}

void Value::setMinInterface(int32 value)
{
	setMin(value);
}

void Value::setMaxInterface(int32 value)
{
	setMax(value);
}

CmObject* Value::getTarget() const
{
	return target;
}

void Value::setDefaultFloat(float value)
{
	setDefault(roundToInt32(value));
}

bool Value::getDefaultFloat(float* value)
{
	int32 stored = 0;
	if (!getDefault(&stored))
		return false;
	if (value)
		*value = static_cast<float>(stored);
	return true;
}

bool Value::getFlag(int32 kind)
{
	switch (kind)
	{
	case 1: return hasEditBrackets();
	case 2: return (flags & kFlagKind2) != 0;
	case 4: return (flags & kFlagKind4) != 0;
	case 8: return (flags & kFlagKind8) != 0;
	case 16: return isWrapAround();
	case 32: return isMarked();
	default: return false;
	}
}

void Value::setFlag(int32 kind, bool on)
{
	switch (kind)
	{
	case 1: setEditBrackets(on); break;
	case 2: setFlags(kFlagKind2, on); break;
	case 16: setWrapAround(on); break;
	default: break;
	}
}

bool Value::resetToDefault()
{
	int32 value = 0;
	if (!getDefault(&value))
		return false;
	if (hasEditBrackets())
	{
		beginEdit();
		setValueNotify(value);
		endEdit(true);
	}
	else
	{
		setValueNotify(value);
	}
	return true;
}

void Value::setStringRepresentation(IValueStringRepresentation* representation)
{
	if (representation)
		representation->addRef();
	IValueStringRepresentation* old = stringRepresentation;
	stringRepresentation = representation;
	if (old)
		old->release();
	changed(kChanged);
}

IValueStringRepresentation* Value::getStringRepresentation()
{
	return stringRepresentation;
}

double Value::getValueDouble()
{
	return static_cast<double>(getValueFloat());
}

void Value::setFlags(uint32 bits, bool on)
{
	if (on)
		flags |= bits;
	else
		flags &= ~bits;
}

IValue2* Value::getIValue(Value* value)
{
	if (!value)
		return nullptr;
	value->addRef();
	return value->asIValue2();
}

bool Value::callHookRegistry(IApplicationEventHook* hook, bool add)
{
	ClassFactory* factory = ClassFactory::instance(true);
	FUnknown* made = factory ? factory->createInstance(IEventHookRegistry::iid) : nullptr;
	if (!made)
		return false;
	void* found = nullptr;
	tresult result = resultFalse;
	if (made->queryInterface(IEventHookRegistry::iid.toTUID(), &found) == resultOk && found)
	{
		auto* registry = static_cast<IEventHookRegistry*>(found);
		result = add ? registry->addApplicationHook(hook) : registry->removeApplicationHook(hook);
		registry->release();
	}
	made->release();
	return result == resultOk;
}

bool Value::addApplicationEventHook(IApplicationEventHook* hook)
{
	return callHookRegistry(hook, true);
}

bool Value::removeApplicationEventHook(IApplicationEventHook* hook)
{
	return callHookRegistry(hook, false);
}

bool Value::getDefaultNormalized(float* value)
{
	float stored = 0.f;
	if (!getDefaultFloat(&stored))
		return false;
	float low = getMinFloat();
	float span = getMaxFloat() - low;
	if (span == 0.f)
		return false;
	if (value)
		*value = (stored - low) / span;
	return true;
}

} // namespace Morvellan::Binding
