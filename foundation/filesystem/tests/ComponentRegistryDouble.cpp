// Test stand-ins for what message attributes reach beyond this area: the component registry (no components
// here) and the attribute set, which the executable's own sources never name, so the linker is pointed at it.
#include "foundation/archive/FAttributes.h"
#include "foundation/components/FComponentRegistry.h"

namespace Morvellan {

FObject* FComponentRegistry::createObjectByID(const FUID&)
{
	return nullptr;
}

extern FAttributes* (*const fileSystemTestAttributeAnchor)();
FAttributes* (*const fileSystemTestAttributeAnchor)() = [] { return new FAttributes; };

} // namespace Morvellan
