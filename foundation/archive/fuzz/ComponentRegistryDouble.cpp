// The component registry as the fuzz targets see it: no components are installed, so a stored
// component id makes nothing.
#include "foundation/components/FComponentRegistry.h"

namespace Morvellan {

FObject* FComponentRegistry::createObjectByID(const FUID&)
{
	return nullptr;
}

} // namespace Morvellan
