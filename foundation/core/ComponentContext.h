// A component context over its own registry; the base of the root contexts.
#pragma once

#include "foundation/core/IComponentContext.h"

namespace Morvellan::Core {

// The interface is a virtual base, so that root-context interfaces deriving from it share one.
class ComponentContext : public virtual IComponentContext
{
public:
	ComponentContext() = default;
	explicit ComponentContext(ComponentRegistry&& registry) : components(std::move(registry)) {}
	ComponentContext(const ComponentContext&) = delete;
	ComponentContext& operator=(const ComponentContext&) = delete;
	// The registry destroys its components in name order and tells their listeners.
	~ComponentContext() override = default;

	AnyRef find(std::string_view name) const override { return components.find(name); }
	AnyRef addListener(std::string_view name, const ComponentListener& listener) override
	{
		return components.addListener(name, listener);
	}
	const ComponentFactory* findFactory(std::string_view name) const override { return components.findFactory(name); }
	void removeListener(std::string_view name, void* owner) override { components.removeListener(name, owner); }
	AnyData create(const AnyRef& parameter) const override { return components.create(parameter); }

	ComponentRegistry& registry() override { return components; }
	const ComponentRegistry& registry() const override { return components; }
	bool terminate() override { return true; }
	void dispose() override
	{
		terminate();
		delete this;
	}

protected:
	ComponentRegistry components;
};

} // namespace Morvellan::Core
