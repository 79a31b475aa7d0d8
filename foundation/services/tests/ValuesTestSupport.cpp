// Test double for the component registry, which belongs to a later area, and
// the helpers of ValuesTestSupport.h.
#include "foundation/services/tests/ValuesTestSupport.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/objects/ComponentFactory.h"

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

// Stands in for the component registry: makes the two test components by class id.
class TestComponentFactory : public IComponentFactory
{
public:
	FObject* createObjectByID(const FUID& classId) override
	{
		if (classId == PersistentComponent::cid)
			return new PersistentComponent;
		if (classId == PlainComponent::cid)
			return new PlainComponent;
		return nullptr;
	}
};

TestComponentFactory testComponents;
[[maybe_unused]] IComponentFactory* const replacedFactory = ComponentFactory::install(&testComponents);

} // namespace

} // namespace Morvellan
