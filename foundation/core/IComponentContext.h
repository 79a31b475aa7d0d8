// The component context: one registry handed around with a lifecycle of its own.
#pragma once

#include "foundation/core/ComponentRegistry.h"

namespace Morvellan::Core {

class IComponentContext : public IComponentFinder
{
public:
	virtual ComponentRegistry& registry() = 0;
	virtual const ComponentRegistry& registry() const = 0;
	virtual bool terminate() = 0;
	// terminate, then delete the context.
	virtual void dispose() = 0;
	virtual ~IComponentContext() = default;
};

} // namespace Morvellan::Core
