// The installed component factory.
#include "foundation/base/objects/ComponentFactory.h"

#include <atomic>

namespace Morvellan::ComponentFactory {

namespace {

std::atomic<IComponentMaker*> installed{nullptr};

} // namespace

IComponentMaker* install(IComponentMaker* factory)
{
	return installed.exchange(factory);
}

FObject* createObjectByID(const FUID& classId)
{
	IComponentMaker* factory = installed.load();
	return factory ? factory->createObjectByID(classId) : nullptr;
}

int32 countComponents(const char8* category)
{
	IComponentMaker* factory = installed.load();
	return factory ? factory->countComponents(category) : 0;
}

FObject* createObjectAt(const char8* category, int32 index)
{
	IComponentMaker* factory = installed.load();
	return factory ? factory->createObjectAt(category, index) : nullptr;
}

} // namespace Morvellan::ComponentFactory
