// Test doubles for the attribute set and the component registry, which belong to later areas, and
// the helpers of ValuesTestSupport.h.
#include "foundation/base/tests/ValuesTestSupport.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/FVariant.h"
#include "foundation/base/String.h"
#include "foundation/base/StringArchiveForm.h"
#include "foundation/components/FComponentRegistry.h"

#include <map>
#include <string>

namespace ValuesTest {

int PersistentComponent::alive = 0;
int PlainComponent::alive = 0;

tresult PersistentComponent::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IPersistent::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IPersistent*>(this);
		return resultOk;
	}
	if (iidEqual(id, ICloneable::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<ICloneable*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

tresult PersistentComponent::getPersistentClassId(char8 buffer[16])
{
	std::memcpy(buffer, cid.toTUID(), 16);
	return resultOk;
}

tresult PersistentComponent::saveToAttributes(IAttributes* attributes)
{
	return attributes->set("Level", FVariant(level));
}

tresult PersistentComponent::loadFromAttributes(IAttributes* attributes)
{
	FVariant stored;
	if (attributes->get("Level", stored) != resultOk)
		return resultFalse;
	level = stored.getInt();
	return resultOk;
}

FUnknown* PersistentComponent::clone()
{
	return static_cast<IPersistent*>(new PersistentComponent(level));
}

ArchiveBytes::ArchiveBytes() : stream(new FMemoryStream), writing(new FNewArchive(stream, FArchive::kModeWrite)) {}

ArchiveBytes::~ArchiveBytes()
{
	writing.reset();
	reading.reset();
	stream->release();
}

FNewArchive& ArchiveBytes::reader()
{
	stream->rewind();
	reading = std::make_unique<FNewArchive>(stream, FArchive::kModeRead);
	return *reading;
}

FNewArchive& ArchiveBytes::readerOver(const std::vector<uint8>& content)
{
	stream->clear();
	stream->writeRaw(content.data(), static_cast<int64>(content.size()));
	return reader();
}

std::vector<uint8> ArchiveBytes::bytes() const
{
	return std::vector<uint8>(stream->getData(), stream->getData() + stream->getSize());
}

} // namespace ValuesTest

namespace Morvellan {

using namespace ValuesTest;

FObject* FComponentRegistry::createObjectByID(const FUID& classId)
{
	if (classId == PersistentComponent::cid)
		return new PersistentComponent;
	if (classId == PlainComponent::cid)
		return new PlainComponent;
	return nullptr;
}

// The attribute set's stand-in keeps integers, UTF-16 texts and owned objects in a side table,
// since the declared class has no fields of its own to hold them.
namespace {

struct AttributeData
{
	std::map<std::string, int64> ints;
	std::map<std::string, std::u16string> texts;
	std::map<std::string, CmObject*> objects;
};

std::map<const FAttributes*, AttributeData>& attributeTable()
{
	static std::map<const FAttributes*, AttributeData> table;
	return table;
}

FUnknown* createAttributes()
{
	return static_cast<FObject*>(new FAttributes);
}

} // namespace

MetaClass FAttributes::metaClassRecord("FAttributes", &createAttributes, nullptr, &CmObject::metaClassRecord, 0);

FAttributes::FAttributes()
{
	attributeTable()[this];
}

FAttributes::~FAttributes()
{
	for (auto& [name, object] : attributeTable()[this].objects)
		object->release();
	attributeTable().erase(this);
}

tresult FAttributes::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IAttributes::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IAttributes*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

bool FAttributes::writeBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	const AttributeData& data = attributeTable()[this];
	streamer.writeInt32(static_cast<int32>(data.ints.size()));
	for (const auto& [name, number] : data.ints)
	{
		writeStringData8(streamer, name.c_str(), -1);
		streamer.writeInt64(number);
	}
	return archive.checkError() == 0;
}

bool FAttributes::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	int32 count = 0;
	if (!streamer.readInt32(count) || count < 0 || count > 100)
		return false;
	for (int32 i = 0; i < count; ++i)
	{
		String name;
		int64 number = 0;
		if (!readStringData(name, streamer) || !streamer.readInt64(number))
			return false;
		attributeTable()[this].ints[name.narrowText()] = number;
	}
	return archive.checkError() == 0;
}

tresult FAttributes::set(const char8* attributeId, const FVariant& value)
{
	if (!(value.getType() & FVariant::kInteger))
		return resultFalse;
	attributeTable()[this].ints[attributeId] = value.getInt();
	return resultOk;
}

tresult FAttributes::get(const char8* attributeId, FVariant& value)
{
	auto& ints = attributeTable()[this].ints;
	auto found = ints.find(attributeId);
	if (found == ints.end())
		return resultFalse;
	value.setInt(found->second);
	return resultOk;
}

tresult FAttributes::queue(const char8*, const FVariant&) { return resultFalse; }
tresult FAttributes::setBinaryData(const char8*, void*, int32, bool) { return resultFalse; }
tresult FAttributes::unqueue(const char8*, FVariant&) { return resultFalse; }
int32 FAttributes::getQueueItemCount(const char8*) { return 0; }
tresult FAttributes::resetQueue(const char8*) { return resultFalse; }
tresult FAttributes::resetAllQueues() { return resultFalse; }
tresult FAttributes::getBinaryData(const char8*, void*, int32) { return resultFalse; }
int32 FAttributes::getBinaryDataSize(const char8*) { return 0; }
bool FAttributes::setString8(const char8*, const char8*, int32) { return false; }
const char8* FAttributes::getString8(const char8*) { return nullptr; }
CmObject* FAttributes::getObject(const char8*, const char8*) { return nullptr; }

bool FAttributes::setString16(const char8* name, const char16* text, int32)
{
	if (text)
		attributeTable()[this].texts[name] = text;
	else
		attributeTable()[this].texts.erase(name);
	return true;
}

const char16* FAttributes::getString16(const char8* name)
{
	auto& texts = attributeTable()[this].texts;
	auto found = texts.find(name);
	return found == texts.end() ? nullptr : found->second.c_str();
}

bool FAttributes::setObject(const char8* name, CmObject* object, int32 owned)
{
	if (!object)
		return false;
	if (!owned)
		object->addRef();
	CmObject*& slot = attributeTable()[this].objects[name];
	if (slot)
		slot->release();
	slot = object;
	return true;
}

FAttributes* FAttributes::getAttributes(const char8* name)
{
	auto& objects = attributeTable()[this].objects;
	auto found = objects.find(name);
	if (found == objects.end() || !found->second->isTypeOf("FAttributes", true))
		return nullptr;
	return static_cast<FAttributes*>(found->second);
}

} // namespace Morvellan
