// Writing and reading the binary attribute layout. Reads trust nothing they find: a short read fails,
// and counts are checked against the bytes the stream still holds before anything is made for them.
#include "foundation/archive/FBinArchive.h"

#include "foundation/archive/ArchiveErrorHook.h"
#include "foundation/archive/ArchiveObjectTables.h"
#include "foundation/archive/FAttrList.h"
#include "foundation/archive/FXmlObject.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/base/objects/MetaClass.h"
#include "foundation/base/io/StreamBytesLeft.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/stream/FStream.h"

namespace Morvellan {

namespace {

enum : uint16
{
	kTypeInteger = 1,
	kTypeObject = 2,
	kTypeFloat = 4,
	kTypeText = 8
};

// Depth of nested reads, undone on every way out.
class DepthGuard
{
public:
	explicit DepthGuard(int32& depth) : depth(depth) { ++depth; }
	~DepthGuard() { --depth; }
	DepthGuard(const DepthGuard&) = delete;
	DepthGuard& operator=(const DepthGuard&) = delete;

private:
	int32& depth;
};

} // namespace

FBinArchive::FBinArchive(FStream* stream, int32 mode, FArchive* objectArchive)
    : FAttributeArchiveBase(stream, mode), objectArchive(objectArchive)
{
}

FStreamer& FBinArchive::streamer() const
{
	return *stream;
}

// ---- writing

bool FBinArchive::writeAttributeList(FAttributes& attributes)
{
	ArchiveWrittenObjects written;
	return writeAttributes(attributes, written);
}

bool FBinArchive::writeAttributes(FAttributes& attributes, ArchiveWrittenObjects& written)
{
	if (!stream)
		return false;
	FStreamer& out = streamer();
	int32 count = attributes.countAttributes();
	if (!out.writeInt32(count))
		return false;
	for (int32 i = 0; i < count; ++i)
	{
		FStringIDAttribute* entry = attributes.entryAt(i);
		if (!entry)
			return false;
		uint16 type = entry->getFlags() & FAttributeValue::kKindMask;
		if (!writeStringData8(out, entry->getKey(), -1) || !out.writeUInt16(type))
			return false;
		bool entryWritten = true;
		switch (type)
		{
		case kTypeInteger:
			entryWritten = out.writeInt64(entry->getInt());
			break;
		case kTypeFloat:
			entryWritten = out.writeDouble(entry->getFloat());
			break;
		case kTypeText:
			entryWritten = entry->isWideText() ? writeStringData16(out, entry->getString16(), -1)
			                               : writeStringData8(out, entry->getString8(), -1);
			break;
		case kTypeObject:
			entryWritten = writeObjectValue(entry->getObjectValue(), written);
			break;
		default:
			break;
		}
		if (!entryWritten)
			return false;
	}
	return true;
}

bool FBinArchive::writeObjectValue(CmObject* object, ArchiveWrittenObjects& written)
{
	FStreamer& out = streamer();
	if (object && object->isTypeOf("FAttributes", true))
		return out.writeUInt16(kCodeAttributes) && writeAttributes(*static_cast<FAttributes*>(object), written);

	if (auto* list = dynamic_cast<FAttrList*>(object))
	{
		list->readPosition = 0;
		int32 count = list->getCount();
		bool ok = true;
		if (auto* objects = dynamic_cast<FObjectList*>(list))
		{
			ok = out.writeUInt16(kCodeRecordList) && out.writeInt32(count);
			for (int32 i = 0; ok && i < count; ++i)
				ok = writeObjectOrReference(objects->items.at(i), written);
		}
		else if (auto* subList = dynamic_cast<FSubList*>(list))
		{
			ok = out.writeUInt16(kCodeSubList) && out.writeInt32(count);
			for (int32 i = 0; ok && i < count; ++i)
			{
				FAttributes* nested = subList->at(i);
				ok = nested ? writeAttributes(*nested, written) : out.writeInt32(0);
			}
		}
		else if (auto* ints = dynamic_cast<FIntList*>(list))
		{
			ok = out.writeUInt16(kCodeIntList) && out.writeInt32(count);
			for (int32 i = 0; ok && i < count; ++i)
				ok = out.writeInt64(ints->values.at(i));
		}
		else if (auto* floats = dynamic_cast<FFloatList*>(list))
		{
			ok = out.writeUInt16(kCodeFloatList) && out.writeInt32(count);
			for (int32 i = 0; ok && i < count; ++i)
				ok = out.writeDouble(floats->values.at(i));
		}
		else if (auto* texts = dynamic_cast<FStringList*>(list))
		{
			ok = out.writeUInt16(kCodeStringList) && out.writeInt32(count);
			for (int32 i = 0; ok && i < count; ++i)
				ok = writeStringData16(out, texts->at(i), -1);
		}
		list->readPosition = 0;
		return ok;
	}

	if (object && (object->isTypeOf("CmBuffer", true) || object->isTypeOf("FAttrBuffer", true) ||
	               object->isTypeOf("FMemoryStream", true)))
	{
		const void* bytes = nullptr;
		int64 size = 0;
		if (object->isTypeOf("CmBuffer", true))
		{
			bytes = static_cast<CmBuffer*>(object)->getData();
			size = static_cast<CmBuffer*>(object)->getFillSize();
		}
		else if (object->isTypeOf("FAttrBuffer", true))
		{
			bytes = static_cast<FAttrBuffer*>(object)->data;
			size = static_cast<FAttrBuffer*>(object)->size;
		}
		else
		{
			bytes = static_cast<FMemoryStream*>(object)->getData();
			size = static_cast<FMemoryStream*>(object)->getSize();
		}
		if (size < 0 || size > INT32_MAX || (!bytes && size > 0))
			return false;
		return out.writeUInt16(kCodeBinary) && out.writeInt32(static_cast<int32>(size)) &&
		       (size == 0 || out.writeRaw(bytes, size) == size);
	}

	return writeObjectOrReference(object, written);
}

bool FBinArchive::writeObjectOrReference(CmObject* object, ArchiveWrittenObjects& written)
{
	FStreamer& out = streamer();
	CmObject* identity = ArchiveWrittenObjects::identityOf(object);
	if (!identity)
		return out.writeUInt16(kCodeReference) && out.writeUInt64(0);
	if (uint64 id = written.idOf(identity))
		return out.writeUInt16(kCodeReference) && out.writeUInt64(id);
	return out.writeUInt16(kCodeInstance) && writeObjectRecord(object, written);
}

bool FBinArchive::writeObjectRecord(CmObject* object, ArchiveWrittenObjects& written)
{
	CmObject* identity = ArchiveWrittenObjects::identityOf(object);
	if (!identity)
		return false;
	uint64 id = written.enter(identity);
	FStreamer& out = streamer();

	CmObject* target = object->isTypeOf("FXmlReference", true) ? static_cast<FXmlReference*>(object)->getTarget() : object;
	if (target->isTypeOf("FXmlInstance", true))
	{
		auto* instance = static_cast<FXmlInstance*>(target);
		if (!instance->getMadeObject())
		{
			if (FAttributes* stored = instance->getAttributes())
				return writeStringData8(out, instance->getClassName(), -1) && out.writeUInt64(id) &&
				       writeAttributes(*stored, written);
		}
		// No stored attributes: the record is written as the object it makes.
		target = instance->getObject();
		if (!target)
			return false;
	}

	auto* stored = new FAttributes;
	bool ok = target->storeAttributes(*stored) && writeStringData8(out, archiveClassName(target), -1) &&
	          out.writeUInt64(id) && writeAttributes(*stored, written);
	stored->release();
	return ok;
}

// ---- reading

bool FBinArchive::countFits(int32 count, int64 itemSize)
{
	if (count < 0)
		return false;
	int64 left = streamBytesLeft(streamer());
	return left < 0 || static_cast<int64>(count) * itemSize <= left;
}

bool FBinArchive::readAttributeList(FAttributes& target)
{
	ArchiveReadObjects read;
	if (!readAttributes(target, read))
		return false;
	read.resolveReferences();
	return true;
}

bool FBinArchive::readAttributes(FAttributes& target, ArchiveReadObjects& read)
{
	if (!stream || depth >= kMaxNestingDepth)
		return false;
	DepthGuard guard(depth);
	FStreamer& in = streamer();
	int32 count = 0;
	// An entry takes at least a name length and a type.
	if (!in.readInt32(count) || !countFits(count, 6))
		return false;
	for (int32 i = 0; i < count; ++i)
	{
		String name;
		uint16 type = 0;
		if (!readStringData(name, in) || !in.readUInt16(type))
			return false;
		const char8* key = name.narrowText();
		switch (type)
		{
		case kTypeInteger:
		{
			int64 value = 0;
			if (!in.readInt64(value))
				return false;
			target.appendEntry(key)->setInt(value);
			break;
		}
		case kTypeFloat:
		{
			double value = 0;
			if (!in.readDouble(value))
				return false;
			target.appendEntry(key)->setFloat(value);
			break;
		}
		case kTypeText:
		{
			String text;
			if (!readStringData(text, in))
				return false;
			if (text.length() == 0)
				break;
			if (text.isWide())
				target.appendEntry(key)->setString16(text.wideText(), false);
			else
				target.appendEntry(key)->setString8(text.narrowText(), false);
			break;
		}
		case kTypeObject:
			if (!readObjectEntry(target, key, read))
				return false;
			break;
		default:
			break;
		}
	}
	return true;
}

bool FBinArchive::readNestedAttributes(FAttributes& target, ArchiveReadObjects& read)
{
	return readAttributes(target, read);
}

FXmlInstance* FBinArchive::readObjectRecord(ArchiveReadObjects& read)
{
	FStreamer& in = streamer();
	String className;
	uint64 id = 0;
	if (!readStringData(className, in) || !in.readUInt64(id))
		return nullptr;
	auto* attributes = new FAttributes;
	read.enterRecord(id);
	const bool attributesRead = readAttributes(*attributes, read);
	read.leaveRecord();
	if (!attributesRead)
	{
		attributes->release();
		return nullptr;
	}
	auto* instance = new FXmlInstance(id, className.narrowText(), attributes);
	read.addInstance(instance);
	return instance;
}

bool FBinArchive::readNamedObject(CmObject*& object, ArchiveReadObjects& read)
{
	object = nullptr;
	String className;
	if (!readStringData(className, streamer()))
		return false;
	auto* attributes = new FAttributes;
	if (!readAttributes(*attributes, read))
	{
		attributes->release();
		return false;
	}
	const char8* name = className.narrowText();
	FUnknown* made = ClassFactory::instance()->createInstance(name);
	FObject* behind = made ? FObject::objectFromUnknown(made) : nullptr;
	if (behind && behind->isTypeOf("CmObject", true))
	{
		object = static_cast<CmObject*>(behind);
		if (!object->restoreAttributes(*attributes))
		{
			object->release();
			object = nullptr;
		}
	}
	else
	{
		if (made)
			made->release();
		reportArchiveError(kErrorUnknownClass, name);
	}
	attributes->release();
	return true;
}

bool FBinArchive::readLegacyObject(CmObject*& object)
{
	object = nullptr;
	if (!objectArchive)
		return false;
	object = objectArchive->readObject(nullptr);
	return object || objectArchive->checkError() != kErrorFatal;
}

// ---- object entries, one reader for each kind of list or object

bool FBinArchive::readCount(int32& count, int64 itemSize)
{
	return streamer().readInt32(count) && countFits(count, itemSize);
}

bool FBinArchive::readNumberList(FAttributes& target, const char8* name, bool floats)
{
	FStreamer& in = streamer();
	int32 count = 0;
	if (!readCount(count, 8))
		return false;
	for (int32 i = 0; i < count; ++i)
	{
		if (!floats)
		{
			int64 value = 0;
			if (!in.readInt64(value))
				return false;
			target.addInt(name, value);
		}
		else
		{
			double value = 0;
			if (!in.readDouble(value))
				return false;
			target.addFloat(name, value);
		}
	}
	return true;
}

bool FBinArchive::readStringList(FStringList& list, int32 count, bool utf8)
{
	FStreamer& in = streamer();
	for (int32 i = 0; i < count; ++i)
	{
		String text;
		if (!readStringData(text, in))
			return false;
		if (!text.isWide())
		{
			if (text.length() == 0)
				text.assignWide(u"");
			else
				text.convertToWide(utf8 ? 65001 : 0);
		}
		list.append(text.wideText(), true, true);
	}
	return true;
}

bool FBinArchive::readSubList(FSubList& list, int32 count, ArchiveReadObjects& read)
{
	for (int32 i = 0; i < count; ++i)
	{
		auto* nested = new FAttributes;
		list.items.add(nested);
		if (!readNestedAttributes(*nested, read))
			return false;
	}
	return true;
}

FMemoryStream* FBinArchive::readBinaryBlock()
{
	int32 count = 0;
	if (!readCount(count, 1))
		return nullptr;
	auto* bytes = new FMemoryStream;
	bool copied = count == 0 || bytes->copyFrom(*stream, static_cast<uint32>(count));
	bytes->rewind();
	if (!copied)
	{
		bytes->release();
		return nullptr;
	}
	return bytes;
}

CmObject* FBinArchive::readInstanceOrReference(uint16 code, ArchiveReadObjects& read)
{
	if (code == kCodeInstance)
		return readObjectRecord(read);
	uint64 id = 0;
	if (!streamer().readUInt64(id))
		return nullptr;
	auto* reference = new FXmlReference(id);
	read.addPendingReference(reference);
	return reference;
}

bool FBinArchive::readRecordList(FObjectList& list, int32 count, ArchiveReadObjects& read)
{
	FStreamer& in = streamer();
	for (int32 i = 0; i < count; ++i)
	{
		uint16 itemCode = 0;
		if (!in.readUInt16(itemCode))
			return false;
		// Other item codes stand for nothing and are passed over.
		if (itemCode != kCodeInstance && itemCode != kCodeReference)
			continue;
		CmObject* item = readInstanceOrReference(itemCode, read);
		if (!item)
			return false;
		list.items.add(item);
	}
	return true;
}

bool FBinArchive::readObjectList(FObjectList& list, int32 count, bool named, ArchiveReadObjects& read)
{
	for (int32 i = 0; i < count; ++i)
	{
		CmObject* object = nullptr;
		if (!(named ? readNamedObject(object, read) : readLegacyObject(object)))
			return false;
		if (object)
			list.items.add(object);
	}
	return true;
}

bool FBinArchive::readObjectEntry(FAttributes& target, const char8* name, ArchiveReadObjects& read)
{
	uint16 code = 0;
	if (!streamer().readUInt16(code))
		return false;
	// A list's count is checked before the list is made; the list then joins the set before its items are read.
	auto append = [&](CmObject* object) { target.appendEntry(name)->setObject(object, FAttributeValue::kOwned); };
	int32 count = 0;
	switch (code)
	{
	case kCodeIntList:
	case kCodeFloatList:
		return readNumberList(target, name, code == kCodeFloatList);
	case kCodeStringList:
	case kCodeStringListUtf8:
	{
		if (!readCount(count, 4))
			return false;
		auto* list = new FStringList;
		list->ownsTexts = true;
		append(list);
		return readStringList(*list, count, code == kCodeStringListUtf8);
	}
	case kCodeSubList:
	{
		if (!readCount(count, 4))
			return false;
		auto* list = new FSubList;
		append(list);
		return readSubList(*list, count, read);
	}
	case kCodeAttributes:
	{
		auto* nested = new FAttributes;
		// A nested set that cannot be read leaves the stream at an unknown place: the read ends.
		if (!readNestedAttributes(*nested, read))
		{
			nested->release();
			return false;
		}
		target.setObject(name, nested, FAttributes::kAdopt);
		return true;
	}
	case kCodeBinary:
		if (FMemoryStream* bytes = readBinaryBlock())
		{
			append(bytes);
			return true;
		}
		return false;
	case kCodeInstance:
	case kCodeReference:
		if (CmObject* item = readInstanceOrReference(code, read))
		{
			append(item);
			return true;
		}
		return false;
	case kCodeRecordList:
	{
		if (!readCount(count, 2))
			return false;
		auto* list = new FObjectList(true);
		append(list);
		return readRecordList(*list, count, read);
	}
	case kCodeNamedObjects:
	case kCodeObjects:
	{
		if (!readCount(count, 4))
			return false;
		auto* list = new FObjectList(true);
		append(list);
		return readObjectList(*list, count, code == kCodeNamedObjects, read);
	}
	case kCodeNamedObject:
	{
		CmObject* object = nullptr;
		if (!readNamedObject(object, read))
			return false;
		if (object)
			append(object);
		return true;
	}
	case kCodeObject:
	{
		CmObject* object = nullptr;
		if (!readLegacyObject(object))
			return false;
		if (object)
			target.setObject(name, object, FAttributes::kAdopt);
		return true;
	}
	default:
		return true;
	}
}

} // namespace Morvellan
