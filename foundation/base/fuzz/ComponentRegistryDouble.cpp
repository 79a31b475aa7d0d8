// Stand-ins for the fuzz targets: the component registry (no components here) and the attribute set,
// which the targets' own sources never name, so the linker is pointed at it.
#include "foundation/archive/FAttributes.h"
#include "foundation/components/FComponentRegistry.h"

namespace Morvellan {

FObject* FComponentRegistry::createObjectByID(const FUID&)
{
	return nullptr;
}

extern FAttributes* (*const fuzzAttributeAnchor)();
FAttributes* (*const fuzzAttributeAnchor)() = [] { return new FAttributes; };

} // namespace Morvellan
