// The attribute set, which the tests make only by class name and the executable's own sources never name: the
// linker is pointed at it so that its class is registered.
#include "foundation/archive/FAttributes.h"

namespace Morvellan {

extern FAttributes* (*const fileSystemTestAttributeAnchor)();
FAttributes* (*const fileSystemTestAttributeAnchor)() = [] { return new FAttributes; };

} // namespace Morvellan
