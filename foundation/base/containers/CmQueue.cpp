// The class record of the queue.
#include "foundation/base/containers/CmQueue.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmQueue, CmLinkedList, 0)

} // namespace Morvellan
