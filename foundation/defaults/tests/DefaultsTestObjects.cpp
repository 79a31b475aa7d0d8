// Class records of the defaults test objects.
#include "foundation/defaults/tests/DefaultsTestObjects.h"

#include "foundation/components/FComponentRegistry.h"

namespace DefaultsTest {

namespace {
FUnknown* createCounter()
{
	return static_cast<FObject*>(new Counter);
}
} // namespace

MetaClass Counter::metaClassRecord("Counter", &createCounter, nullptr, &CmObject::metaClassRecord, 0);

} // namespace DefaultsTest

namespace Morvellan {

// The component registry belongs to a later area; wrapped components are not made here.
FObject* FComponentRegistry::createObjectByID(const FUID&)
{
	return nullptr;
}

} // namespace Morvellan
