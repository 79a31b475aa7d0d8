// The value objects of the container tests and their class record.
#include "foundation/base/tests/ContainerTestObjects.h"

namespace Morvellan::Testing {

MORV_DEFINE_CLASS_RECORD(TestNumber, CmObject, 0)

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

} // namespace Morvellan::Testing
