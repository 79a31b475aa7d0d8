// The attribute value cell: storing, releasing, reading, copying and the binary form.
#include "foundation/services/FAttributeValue.h"

#include "foundation/base/objects/CmDelegatingUnknown.h"
#include "foundation/base/text/CmString.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/objects/ICloneable.h"
#include "foundation/base/io/FArchive.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(FAttributeValue, CmObject, 0)

namespace {

// Stored attribute values that cannot be understood are reported with this code.
constexpr int32 kErrorBadValue = -97;

} // namespace

uint16 FAttributeValue::entryBitsOf(int32 creationFlags)
{
	uint16 bits = 0;
	if (creationFlags & kCreateTransient)
		bits |= kTransient;
	if (creationFlags & kCreateNotCopied)
		bits |= kNotCopied;
	if (creationFlags & kCreateByValue)
		bits |= kByValue;
	return bits;
}

FAttributeValue::FAttributeValue(const FAttributeValue& other) : CmObject(other)
{
	uint16 sourceFlags = other.flags;
	switch (other.getKind())
	{
	case kObject:
		if ((sourceFlags & kOwned) && other.value.object)
			value.object = other.value.object->clone();
		else
			value.object = other.value.object;
		if ((sourceFlags & kReference) && value.object)
			value.object->addRef();
		break;
	case kInterface:
		value.unknown = other.value.unknown;
		if ((sourceFlags & kOwned) && other.value.unknown)
		{
			void* face = nullptr;
			if (other.value.unknown->queryInterface(ICloneable::iid, &face) == resultOk && face)
			{
				auto* cloneable = static_cast<ICloneable*>(face);
				value.unknown = cloneable->clone();
				cloneable->release();
				if ((sourceFlags & kReference) && value.unknown)
					value.unknown->addRef();
			}
			else
			{
				// What cannot be cloned is shared with a counted reference instead.
				sourceFlags = static_cast<uint16>((sourceFlags & ~kOwnershipMask) | kReference);
				value.unknown->addRef();
			}
		}
		else if ((sourceFlags & kReference) && value.unknown)
			value.unknown->addRef();
		break;
	case kText:
		if (sourceFlags & kReference)
			value.pointer = other.value.pointer;
		else if (other.value.string)
		{
			if (sourceFlags & kWide)
				value.string = new CmString(other.value.string->wideText(), -1);
			else
				value.string = new CmString(other.value.string->narrowText(), -1);
		}
		break;
	default:
		value = other.value;
		break;
	}
	flags = sourceFlags;
}

FAttributeValue::~FAttributeValue()
{
	releaseValue();
}

void FAttributeValue::releaseValue()
{
	switch (getKind())
	{
	case kObject:
		if ((flags & kOwnershipMask) && value.object)
			value.object->release();
		break;
	case kInterface:
		if ((flags & kOwnershipMask) && value.unknown)
			value.unknown->release();
		break;
	case kText:
		if (!(flags & kReference) && value.string)
			value.string->release();
		break;
	default:
		break;
	}
	value.integer = 0;
}

void FAttributeValue::setInt(int64 number)
{
	releaseValue();
	value.integer = number;
	setFlagsKeepingEntry(kInteger);
}

void FAttributeValue::setFloat(double number)
{
	releaseValue();
	value.number = number;
	setFlagsKeepingEntry(kFloat);
}

void FAttributeValue::setObject(CmObject* object, uint16 ownership)
{
	if (getKind() == kObject && value.object == object)
		return;
	releaseValue();
	ownership &= kOwnershipMask;
	value.object = object;
	if ((ownership & kReference) && object)
		object->addRef();
	setFlagsKeepingEntry(static_cast<uint16>(kObject | ownership));
}

void FAttributeValue::setInterface(FUnknown* unknown, uint16 ownership)
{
	if (getKind() == kInterface && value.unknown == unknown)
		return;
	releaseValue();
	ownership &= kOwnershipMask;
	value.unknown = unknown;
	if ((ownership & kReference) && unknown)
		unknown->addRef();
	setFlagsKeepingEntry(static_cast<uint16>(kInterface | ownership));
}

void FAttributeValue::setString8(const char8* text, bool keepReference)
{
	bool ownedString = getKind() == kText && !(flags & kReference);
	if (ownedString && !keepReference && value.string)
		value.string->assign8(text);
	else
	{
		// A raw text is not ours to release; anything else is.
		if (getKind() != kText || ownedString)
			releaseValue();
		if (keepReference)
			value.text8 = text;
		else
			value.string = new CmString(text, -1);
	}
	setFlagsKeepingEntry(static_cast<uint16>(kText | (keepReference ? kReference : 0)));
}

void FAttributeValue::setString16(const char16* text, bool keepReference)
{
	bool ownedString = getKind() == kText && !(flags & kReference);
	if (ownedString && !keepReference && value.string)
		value.string->assignWide(text);
	else
	{
		if (getKind() != kText || ownedString)
			releaseValue();
		if (keepReference)
			value.text16 = text;
		else
			value.string = new CmString(text, -1);
	}
	setFlagsKeepingEntry(static_cast<uint16>(kText | kWide | (keepReference ? kReference : 0)));
}

void FAttributeValue::setPointer(void* pointer)
{
	releaseValue();
	value.pointer = pointer;
	setFlagsKeepingEntry(kPointer);
}

CmObject* FAttributeValue::takeObject()
{
	if (getKind() != kObject)
		return nullptr;
	CmObject* object = value.object;
	value.object = nullptr;
	return object;
}

CmString* FAttributeValue::textObject() const
{
	if (getKind() == kText && !(flags & kReference))
		return value.string;
	if (getKind() == kObject && value.object && value.object->isTypeOf("CmString", true))
		return static_cast<CmString*>(value.object);
	return nullptr;
}

bool FAttributeValue::isWideText() const
{
	if (getKind() == kText && (flags & kReference))
		return (flags & kWide) != 0;
	CmString* string = textObject();
	return string && string->isWide();
}

const char8* FAttributeValue::getString8()
{
	if (getKind() == kText && (flags & kReference))
	{
		if (!(flags & kWide))
			return value.text8;
		// The raw UTF-16 text becomes an owned copy that can be handed out in 8 bits.
		setString16(value.text16, false);
	}
	CmString* string = textObject();
	return string ? string->narrowText() : nullptr;
}

const char16* FAttributeValue::getString16()
{
	if (getKind() == kText && (flags & kReference))
	{
		if (flags & kWide)
			return value.text16;
		setString8(value.text8, false);
	}
	CmString* string = textObject();
	return string ? string->wideText() : nullptr;
}

int64 FAttributeValue::getInt()
{
	if (getKind() == kInteger)
		return value.integer;
	int64 number = 0;
	if (getKind() == kText && (flags & kReference) && (flags & kWide))
	{
		if (!value.text16 || !String::scanInt64Text16(value.text16, number, true))
			return 0;
		return number;
	}
	const char16* text = (getKind() == kText || getKind() == kObject) ? getString16() : nullptr;
	if (!text || !String::scanInt64Text16(text, number, true))
		return 0;
	return number;
}

double FAttributeValue::getFloat()
{
	if (getKind() == kFloat)
		return value.number;
	double number = 0;
	if (getKind() == kText && (flags & kReference) && (flags & kWide))
	{
		if (!value.text16 || !String(value.text16).scanFloat(number, 0, true))
			return 0;
		return number;
	}
	const char16* text = (getKind() == kText || getKind() == kObject) ? getString16() : nullptr;
	if (!text || !String(text).scanFloat(number, 0, true))
		return 0;
	return number;
}

void* FAttributeValue::getPointer() const
{
	return getKind() == kPointer ? value.pointer : nullptr;
}

bool FAttributeValue::writeBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	if (!streamer.writeUInt16(flags))
		return false;
	bool written = false;
	switch (getKind())
	{
	case kObject:
		written = archive.writeObject(value.object, !(flags & kByValue));
		break;
	case kInterface:
	{
		CmDelegatingUnknown wrapper(value.unknown, nullptr);
		written = wrapper.writeBinary(archive);
		break;
	}
	case kText:
		// A raw text belongs to someone else and has no stored form.
		written = !(flags & kReference) && archive.writeObject(value.string, true);
		break;
	case kInteger:
		written = streamer.writeInt64(value.integer);
		break;
	case kFloat:
		written = streamer.writeDouble(value.number);
		break;
	default:
		break;
	}
	return written && archive.checkError() == 0;
}

bool FAttributeValue::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	uint16 stored = 0;
	if (!streamer.readUInt16(stored))
	{
		archive.recordError(kErrorBadValue);
		return false;
	}
	uint16 kind = stored & kKindMask;
	// A file can claim anything: only one readable kind is accepted, and ownership is decided here,
	// never taken from the file, so a read never yields a raw pointer or raw text.
	uint16 entryBits = stored & kEntryMask;
	Value incoming{0};
	uint16 newFlags = 0;
	switch (kind)
	{
	case kInteger:
		if (!streamer.readInt64(incoming.integer))
			return false;
		newFlags = kInteger;
		break;
	case kFloat:
		if (!streamer.readDouble(incoming.number))
			return false;
		newFlags = kFloat;
		break;
	case kObject:
		incoming.object = archive.readObject("CmObject", true);
		if (!incoming.object && archive.checkError() != 0)
			return false;
		newFlags = kObject | kOwned;
		break;
	case kText:
	{
		CmObject* string = archive.readObject("CmString", true);
		if (!string && archive.checkError() != 0)
			return false;
		incoming.string = static_cast<CmString*>(string);
		newFlags = static_cast<uint16>(kText | (stored & kWide));
		break;
	}
	case kInterface:
	{
		CmDelegatingUnknown wrapper;
		if (!wrapper.readBinary(archive))
			return false;
		incoming.unknown = wrapper.getInner();
		if (incoming.unknown)
			incoming.unknown->addRef();
		newFlags = kInterface | kOwned;
		break;
	}
	default:
		archive.recordError(kErrorBadValue);
		return false;
	}
	if (archive.checkError() != 0)
	{
		// Whatever was made for the value goes again; the value stays as it was.
		if (kind == kObject && incoming.object)
			incoming.object->release();
		else if (kind == kText && incoming.string)
			incoming.string->release();
		else if (kind == kInterface && incoming.unknown)
			incoming.unknown->release();
		return false;
	}
	releaseValue();
	value = incoming;
	flags = static_cast<uint16>(entryBits | newFlags);
	return true;
}

} // namespace Morvellan
