// The attribute set, which the fuzz targets' own sources never name, so the linker is pointed at it.
#include "foundation/archive/FAttributes.h"

namespace Morvellan {

extern FAttributes* (*const fuzzAttributeAnchor)();
FAttributes* (*const fuzzAttributeAnchor)() = [] { return new FAttributes; };

} // namespace Morvellan
