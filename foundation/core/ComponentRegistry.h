// The component registry: objects by interface name, their listeners and the factories of parameterised
// objects.
#pragma once

#include "foundation/core/IComponentRegistry.h"

namespace Morvellan::Core {

class ComponentRegistry final : public IComponentRegistry
{
public:
	ComponentRegistry();
	ComponentRegistry(ComponentRegistry&& other) noexcept;
	// The target's objects go through their deleters without telling their listeners.
	ComponentRegistry& operator=(ComponentRegistry&& other) noexcept;
	ComponentRegistry(const ComponentRegistry&) = delete;
	ComponentRegistry& operator=(const ComponentRegistry&) = delete;
	// Does what clear does.
	~ComponentRegistry();

	AnyRef find(std::string_view name) const override;
	AnyRef addListener(std::string_view name, const ComponentListener& listener) override;
	const ComponentFactory* findFactory(std::string_view name) const override;
	void removeListener(std::string_view name, void* owner) override;
	AnyData create(const AnyRef& parameter) const override;

	void add(AnyData&& data) override;
	void remove(std::string_view name) override;
	void addFactory(std::string_view name, ComponentFactory&& factory) override;
	bool removeFactory(std::string_view name) override;
	void clear() override;
	bool isEmpty() const override;

	struct State;

private:
	State& state();
	void dropWithoutNotices();

	State* block = nullptr;
};

} // namespace Morvellan::Core
