// Class records of the archive test objects.
#include "foundation/archive/tests/ArchiveTestObjects.h"

namespace ArchiveTest {

int TestPoint::made = 0;
MORV_DEFINE_CLASS_RECORD(TestPoint, CmObject, 0)

} // namespace ArchiveTest

