// The installed component factory.
#include "foundation/base/objects/ComponentFactory.h"

#include <atomic>

namespace Morvellan::ComponentFactory {

namespace {

std::atomic<IComponentFactory*> installed{nullptr};

} // namespace

IComponentFactory* install(IComponentFactory* factory)
{
	return installed.exchange(factory);
}

FObject* createObjectByID(const FUID& classId)
{
	IComponentFactory* factory = installed.load();
	return factory ? factory->createObjectByID(classId) : nullptr;
}

} // namespace Morvellan::ComponentFactory
