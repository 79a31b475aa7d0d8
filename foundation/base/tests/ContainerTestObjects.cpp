// The value objects of the container tests and their class record.
#include "foundation/base/tests/ContainerTestObjects.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/FArchive.h"

namespace Morvellan::Testing {

MORV_DEFINE_CLASS_RECORD(TestNumber, CmObject, 0)
MORV_DEFINE_CLASS_RECORD(Unreadable, CmObject, 0)

int32 TestNumber::alive = 0;

bool TestNumber::isEqual(CmObject* other) const
{
	return other && other->isA("TestNumber") && static_cast<TestNumber*>(other)->value == value;
}

int32 TestNumber::compare(CmObject* other) const
{
	if (!other || !other->isA("TestNumber"))
		return 1;
	const int32 otherValue = static_cast<TestNumber*>(other)->value;
	return value < otherValue ? -1 : (value > otherValue ? 1 : 0);
}

bool TestNumber::writeBinary(FArchive& archive)
{
	return archive.getStreamer().writeInt32(value) && archive.getStreamer().writeInt32(tag);
}

bool TestNumber::readBinary(FArchive& archive)
{
	return archive.getStreamer().readInt32(value) && archive.getStreamer().readInt32(tag);
}

bool Unreadable::writeBinary(FArchive& archive)
{
	return archive.getStreamer().writeInt32(0x0BAD);
}

bool Unreadable::readBinary(FArchive&)
{
	return false;
}

} // namespace Morvellan::Testing
