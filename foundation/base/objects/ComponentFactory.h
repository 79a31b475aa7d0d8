// Making components by class id, for the wrappers that read them back from archives and attribute sets. The
// component registry, in a library above this one, installs itself here; until one is installed no component is
// made and a wrapper read back stays without one.
#pragma once

#include "foundation/base/objects/FUID.h"

namespace Morvellan {

class FObject;

class IComponentMaker
{
public:
	virtual ~IComponentMaker() = default;
	// A new object for the class id with one reference for the caller; null when no component has the id.
	virtual FObject* createObjectByID(const FUID& classId) = 0;
	// The components of a category, by index in the registry's order; null for an index past the end
	// or a component that cannot be made.
	virtual int32 countComponents(const char8*) { return 0; }
	virtual FObject* createObjectAt(const char8*, int32) { return nullptr; }
};

namespace ComponentFactory {

// Not owned: it stays installed until it uninstalls itself (null). Answers the factory installed before.
IComponentMaker* install(IComponentMaker* factory);
// Through the installed factory; null without one.
FObject* createObjectByID(const FUID& classId);
int32 countComponents(const char8* category);
FObject* createObjectAt(const char8* category, int32 index);

} // namespace ComponentFactory

} // namespace Morvellan
