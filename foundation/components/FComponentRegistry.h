// The component registry's face towards the foundation: making a component by its class id.
#pragma once

#include "foundation/base/objects/FUID.h"

namespace Morvellan {

class FObject;

class FComponentRegistry
{
public:
	// Searches every component category for the class id and makes a new object through the matching
	// description, with one reference for the caller; null when none has the id.
	static FObject* createObjectByID(const FUID& classId);
};

} // namespace Morvellan
