// Typed access to the untyped registry: a lookup that checks the registered name before it casts, a
// reference that follows one named component, and the factory adaptor.
#pragma once

#include "foundation/core/IComponentContext.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace Morvellan::Core {

// The registration name of an interface: its own `kComponentName`, or a specialisation for interfaces
// declared below the core.
template <class I>
struct ComponentName
{
	static constexpr const char* value = I::kComponentName;
};

// The object of a lookup answer when it was registered under exactly I's name.
template <class I>
I* acceptComponent(const AnyRef& found)
{
	if (!found.pointer || !found.name || std::strcmp(found.name, ComponentName<I>::value) != 0)
		return nullptr;
	return static_cast<I*>(found.pointer);
}

template <class I>
I* findComponent(const IComponentFinder& finder)
{
	return acceptComponent<I>(finder.find(ComponentName<I>::value));
}

template <class I>
class ComponentRef
{
public:
	ComponentRef() = default;
	explicit ComponentRef(IComponentFinder* context) { bind(context); }
	ComponentRef(const ComponentRef&) = delete;
	ComponentRef& operator=(const ComponentRef&) = delete;
	~ComponentRef() { unbind(); }

	void bind(IComponentFinder* newContext)
	{
		if (context)
			context->removeListener(ComponentName<I>::value, this);
		context = newContext;
		component = nullptr;
		if (context)
			component = acceptComponent<I>(context->addListener(ComponentName<I>::value, {this, &update}));
	}

	void unbind()
	{
		if (context)
			context->removeListener(ComponentName<I>::value, this);
		context = nullptr;
		component = nullptr;
	}

	I* get() const { return component; }
	I* operator->() const { return component; }
	explicit operator bool() const { return component != nullptr; }
	IComponentFinder* boundContext() const { return context; }

private:
	static void update(void* owner, void* object, int teardown)
	{
		auto* self = static_cast<ComponentRef*>(owner);
		self->component = static_cast<I*>(object);
		// A registry being cleared or destroyed must not hear from us again.
		if (teardown)
			self->context = nullptr;
	}

	I* component = nullptr;
	IComponentFinder* context = nullptr;
};

// Registers the component unless one is there already; answers the registered one.
template <class I, class Make>
I* findOrRegister(IComponentRegistry& registry, Make make)
{
	if (I* present = findComponent<I>(registry))
		return present;
	I* made = make();
	registry.add(AnyData(ComponentName<I>::value, made, [](void* object) { delete static_cast<I*>(object); }));
	return made;
}

} // namespace Morvellan::Core

namespace Morvellan::Components {

// A factory that hands the registered parameter record to fn and wraps the product under productName;
// the product is deleted through its interface. fn answers a raw pointer (ownership passes) or a
// std::unique_ptr of the interface.
template <class Param, class I, class Fn>
Core::ComponentFactory makeFactory(const char* productName, Fn fn)
{
	return [productName, fn = std::move(fn)](const Core::AnyRef& parameter) -> Core::AnyData {
		auto made = fn(*static_cast<const Param*>(parameter.pointer));
		I* product = nullptr;
		if constexpr (std::is_pointer_v<decltype(made)>)
			product = made;
		else
			product = made.release();
		if (!product)
			return {};
		return Core::AnyData(productName, product, [](void* object) { delete static_cast<I*>(object); });
	};
}

} // namespace Morvellan::Components
