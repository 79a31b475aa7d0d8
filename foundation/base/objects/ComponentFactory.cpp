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

} // namespace Morvellan::ComponentFactory
