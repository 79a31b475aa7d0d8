// The class record of the stack.
#include "foundation/base/containers/CmStack.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmStack, CmLinkedList, 0)

} // namespace Morvellan
