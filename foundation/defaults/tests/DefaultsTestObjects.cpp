// Class records of the defaults test objects.
#include "foundation/defaults/tests/DefaultsTestObjects.h"

namespace DefaultsTest {

namespace {
FUnknown* createCounter()
{
	return static_cast<FObject*>(new Counter);
}
} // namespace

MetaClass Counter::metaClassRecord("Counter", &createCounter, nullptr, &CmObject::metaClassRecord, 0);

} // namespace DefaultsTest

