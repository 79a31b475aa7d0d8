// The sequencer's root context and the process-wide reference to the one registered in the application
// registry.
#pragma once

#include "foundation/core/ComponentRef.h"
#include "foundation/core/RootContext.h"
#include "model/sequencer/LegoConfig.h"

namespace Morvellan::Lego {

class IRootContext : public Core::IRootContext<Config, IEnvironment>
{
public:
	static constexpr const char* kComponentName = "Lego::IRootContext";
};

// Constructed empty; after a terminate its environment is the shared NoEnvironment.
class RootContext : public Core::RootContext<IRootContext>
{
public:
	RootContext();
};

// Makes sequencer root contexts; the caller owns what create answers.
class IContextFactory
{
public:
	virtual IRootContext* create() = 0;
	virtual ~IContextFactory() = default;
};

// The registered sequencer root context; null before registration and after the registry lets it go.
IRootContext* getRootContext();

// Binds the process-wide reference to the registry, makes the root context with the factory (a default
// RootContext without factory or when it makes nothing) and registers it under "Lego::IRootContext", to be
// disposed of by the registry. Find-or-register: an already registered context is kept.
IRootContext* registerRootContext(Core::IComponentRegistry& registry, IContextFactory* factory);

// Terminates the registered root context; false when there is none or it was not initialised.
bool terminateRootContext();

// Unbinds the process-wide reference.
void releaseRootContext();

} // namespace Morvellan::Lego
