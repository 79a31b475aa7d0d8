// The component registry belongs to a later area; as in the archive tests, the benchmark makes no
// wrapped components.
#include "foundation/components/FComponentRegistry.h"

namespace Morvellan {

FObject* FComponentRegistry::createObjectByID(const FUID&)
{
	return nullptr;
}

} // namespace Morvellan
