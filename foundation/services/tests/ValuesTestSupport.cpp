// Test double for the component registry, which belongs to a later area, and
// the helpers of ValuesTestSupport.h.
#include "foundation/services/tests/ValuesTestSupport.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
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

namespace {

FUnknown* createPersistent(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new PersistentComponent);
}

FUnknown* createPlain(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new PlainComponent);
}

// The components the wrappers of these tests make by class id, in the process's registry.
[[maybe_unused]] const bool componentsRegistered = [] {
	FComponentRegistry* registry = FComponentRegistry::instance();
	registry->registerComponent("Values Test", "PersistentComponent", 0x7FFFFFFF, &createPersistent,
	                            PersistentComponent::cid.toTUID());
	registry->registerComponent("Values Test", "PlainComponent", 0x7FFFFFFF, &createPlain, PlainComponent::cid.toTUID());
	return true;
}();

} // namespace

} // namespace Morvellan
