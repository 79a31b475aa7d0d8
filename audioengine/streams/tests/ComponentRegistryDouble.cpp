// The component registry is built elsewhere; the stored-data tests create no components through it.
#include "foundation/components/FComponentRegistry.h"

namespace Morvellan {

FObject* FComponentRegistry::createObjectByID(const FUID&)
{
	return nullptr;
}

} // namespace Morvellan
