#include "model/sequencer/RootContext.h"

namespace Morvellan::Lego {

namespace {

NoEnvironment& sharedNoEnvironment()
{
	static NoEnvironment environment;
	return environment;
}

Core::ComponentRef<IRootContext>& rootReference()
{
	static Core::ComponentRef<IRootContext> reference;
	return reference;
}

} // namespace

RootContext::RootContext()
{
	setEnvironmentFactory([]() -> IEnvironment* { return &sharedNoEnvironment(); });
}

IRootContext* getRootContext()
{
	return rootReference().get();
}

IRootContext* registerRootContext(Core::IComponentRegistry& registry, IContextFactory* factory)
{
	rootReference().bind(&registry);
	if (IRootContext* present = rootReference().get())
		return present;
	IRootContext* made = factory ? factory->create() : nullptr;
	if (!made)
		made = new RootContext;
	registry.add(Core::AnyData(IRootContext::kComponentName, made,
	                                      [](void* object) { static_cast<IRootContext*>(object)->dispose(); }));
	return rootReference().get();
}

bool terminateRootContext()
{
	IRootContext* context = getRootContext();
	return context ? context->terminate() : false;
}

void releaseRootContext()
{
	rootReference().unbind();
}

} // namespace Morvellan::Lego
