// The message object: id and attribute operations, copying, the interface query, the class records
// and the binary form.
#include "foundation/services/FMessage.h"

#include "foundation/base/io/StreamBytesLeft.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/FArchive.h"

#include <cstring>

namespace Morvellan {

namespace {

FUnknown* createMessageObject()
{
	return static_cast<FObject*>(new FMessage);
}

FUnknown* createMessageInterface()
{
	return static_cast<IMessage2*>(new FMessage);
}

bool sameText(const char8* a, const char8* b)
{
	return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// Components ask for a message by either interface id.
MetaClass messageByFirstId(nullptr, &createMessageInterface, reinterpret_cast<const char8*>(IMessage::iid.toTUID()), nullptr, 0);
MetaClass messageBySecondId(nullptr, &createMessageInterface, reinterpret_cast<const char8*>(IMessage2::iid.toTUID()), nullptr, 0);

} // namespace

MetaClass FMessage::metaClassRecord("FMessage", &createMessageObject, nullptr, &CmObject::metaClassRecord, 0);

FMessage::FMessage(const char8* messageId) : messageId(messageId ? messageId : "") {}

FMessage::FMessage(const FMessage& other)
: CmObject(other), IMessage2(), IObjectMessage(), messageId(other.messageId), attributes(other.attributes)
{
}

FMessage::~FMessage() = default;

tresult FMessage::queryInterface(const TUID id, void** obj)
{
	if (obj && (iidEqual(id, IMessage::iid.toTUID()) || iidEqual(id, IMessage2::iid.toTUID())))
	{
		addRef();
		*obj = static_cast<IMessage2*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

// Ids

bool FMessage::isMessage(const char8* text) const
{
	const char8* own = messageId.narrowText();
	return sameText(own, text);
}

tresult FMessage::isMessageID(const char8* text)
{
	return isMessage(text) ? 1 : 0;
}

const char8* FMessage::getMessageID()
{
	return messageId.narrowText();
}

tresult FMessage::setMessageID(const char8* text)
{
	messageId.assign8(text ? text : "");
	return resultOk;
}

// Attributes

tresult FMessage::setInt(const char8* key, int64 value)
{
	attributes.setInt(key, value);
	return resultOk;
}

tresult FMessage::getInt(const char8* key, int64& value)
{
	FStringIDAttribute* entry = attributes.findValue(key);
	value = entry ? entry->getInt() : 0;
	return entry ? resultOk : resultFalse;
}

tresult FMessage::setFloat(const char8* key, double value)
{
	attributes.setFloat(key, value);
	return resultOk;
}

tresult FMessage::getFloat(const char8* key, double& value)
{
	FStringIDAttribute* entry = attributes.findValue(key);
	value = entry ? entry->getFloat() : 0.0;
	return entry ? resultOk : resultFalse;
}

tresult FMessage::setString8(const char8* key, const char8* text)
{
	attributes.setString8(key, text);
	return resultOk;
}

const char8* FMessage::getString8(const char8* key)
{
	FStringIDAttribute* entry = attributes.findValue(key);
	return entry ? entry->getString8() : nullptr;
}

tresult FMessage::setString16(const char8* key, const char16* text)
{
	attributes.setString16(key, text);
	return resultOk;
}

const char16* FMessage::getString16(const char8* key)
{
	return attributes.getString16(key);
}

tresult FMessage::setText16(const char8* key, const char16* text)
{
	return setString16(key, text);
}

const char16* FMessage::getText16(const char8* key)
{
	return getString16(key);
}

tresult FMessage::setInterface(const char8* key, FUnknown* unknown)
{
	if (!unknown)
	{
		attributes.remove(key);
		return resultOk;
	}
	FStringIDAttribute* entry = attributes.findValue(key);
	if (!entry)
	{
		entry = new FStringIDAttribute(key);
		if (!attributes.makeArray()->add(entry))
		{
			entry->release();
			return resultFalse;
		}
	}
	entry->setInterface(unknown, FAttributeValue::kReference);
	return resultOk;
}

FUnknown* FMessage::getInterface(const char8* key)
{
	FStringIDAttribute* entry = attributes.findValue(key);
	if (!entry)
		return nullptr;
	if (CmObject* object = entry->getObjectValue())
		return static_cast<FObject*>(object);
	return entry->getInterfaceValue();
}

bool FMessage::setObject(const char8* key, CmObject* object, int32 ownership)
{
	attributes.setObject(key, object, ownership);
	return true;
}

CmObject* FMessage::getObject(const char8* key)
{
	return attributes.getObject(key);
}

bool FMessage::setIntValue(const char8* key, int64 value)
{
	return setInt(key, value) == resultOk;
}

bool FMessage::setFloatValue(const char8* key, double value)
{
	return setFloat(key, value) == resultOk;
}

bool FMessage::setString16Value(const char8* key, const char16* text)
{
	return setString16(key, text) == resultOk;
}

int64 FMessage::getIntValue(const char8* key) const
{
	return attributes.getIntValue(key);
}

double FMessage::getFloatValue(const char8* key) const
{
	FStringIDAttribute* entry = attributes.findValue(key);
	return entry ? entry->getFloat() : 0.0;
}

const char16* FMessage::getString16Value(const char8* key) const
{
	return attributes.getString16(key);
}

bool FMessage::hasAttribute(const char8* key) const
{
	return attributes.findValue(key) != nullptr;
}

bool FMessage::removeAttribute(const char8* key)
{
	return attributes.remove(key);
}

bool FMessage::setPointer(const char8* key, void* pointer)
{
	return attributes.setPointer(key, pointer, FAttributeValue::kCreateTransient);
}

void* FMessage::getPointer(const char8* key) const
{
	FStringIDAttribute* entry = attributes.findValue(key);
	return entry ? entry->getPointer() : nullptr;
}

// Binary form

bool FMessage::writeBinary(FArchive& archive)
{
	if (!writeStringToArchive(messageId, archive))
		return false;

	CmOrderedArray* array = attributes.getArray();
	auto isStored = [](FStringIDAttribute* entry) {
		return entry && !(entry->getFlags() & (FAttributeValue::kTransient | FAttributeValue::kPointer));
	};
	int32 count = 0;
	if (array)
		for (int32 i = 0; i < array->total(); ++i)
			if (isStored(static_cast<FStringIDAttribute*>(array->at(i))))
				++count;
	archive.getStreamer().writeInt32(count);

	if (array)
		for (int32 i = 0; i < array->total(); ++i)
		{
			auto* entry = static_cast<FStringIDAttribute*>(array->at(i));
			if (isStored(entry) && !entry->writeBinary(archive))
				return false;
		}
	return true;
}

bool FMessage::readBinary(FArchive& archive)
{
	if (!readStringFromArchive(messageId, archive))
		return false;

	int32 count = 0;
	if (!archive.getStreamer().readInt32(count))
		count = 0;
	if (count <= 0)
		return true;

	CmOrderedArray* array = attributes.makeArray();
	array->removeAll();
	for (int32 i = 0; i < count; ++i)
	{
		auto* entry = new FStringIDAttribute;
		if (entry->readBinary(archive))
		{
			if (!array->add(entry))
				entry->release();
			continue;
		}
		entry->release();
		int32 code = archive.checkError();
		if (code == kErrorFatal || code == kErrorOutOfSync)
			return false;
		archive.clearError();
		// A damaged count must not keep us failing on an exhausted stream for billions of rounds.
		if (streamBytesLeft(archive.getStreamer()) == 0)
			return false;
	}
	return true;
}

} // namespace Morvellan
