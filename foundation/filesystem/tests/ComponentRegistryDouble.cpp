// The attribute set, which the executable's own sources never name, so the linker is pointed at it.
#include "foundation/archive/FAttributes.h"

namespace Morvellan {

extern FAttributes* (*const fileSystemTestAttributeAnchor)();
FAttributes* (*const fileSystemTestAttributeAnchor)() = [] { return new FAttributes; };

} // namespace Morvellan
