// Class records of the archive test objects.
#include "foundation/archive/tests/ArchiveTestObjects.h"

#include "foundation/components/FComponentRegistry.h"

namespace ArchiveTest {

int TestPoint::made = 0;
MORV_DEFINE_CLASS_RECORD(TestPoint, CmObject, 0)

} // namespace ArchiveTest

namespace Morvellan {

// The component registry belongs to a later area; wrapped components are not made here.
FObject* FComponentRegistry::createObjectByID(const FUID&)
{
	return nullptr;
}

} // namespace Morvellan
