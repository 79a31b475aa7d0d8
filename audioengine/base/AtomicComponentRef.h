// A reference that follows one named component of a registry and whose pointer any thread may read: the
// registry's listener publishes each new pointer with release, readers load it with acquire. Binding and
// unbinding happen on the main thread.
#pragma once

#include "foundation/core/ComponentRef.h"

#include <atomic>

namespace Morvellan::Core {

template <class I>
class AtomicComponentRef
{
public:
	AtomicComponentRef() = default;
	AtomicComponentRef(const AtomicComponentRef&) = delete;
	AtomicComponentRef& operator=(const AtomicComponentRef&) = delete;
	~AtomicComponentRef() { unbind(); }

	void bind(IComponentFinder* newContext)
	{
		unbind();
		context = newContext;
		if (context)
			component.store(acceptComponent<I>(context->addListener(ComponentName<I>::value, {this, &update})),
			                std::memory_order_release);
	}
	void unbind()
	{
		if (context)
			context->removeListener(ComponentName<I>::value, this);
		context = nullptr;
		component.store(nullptr, std::memory_order_release);
	}
	I* get() const { return component.load(std::memory_order_acquire); }

private:
	static void update(void* owner, void* object, int teardown)
	{
		auto* self = static_cast<AtomicComponentRef*>(owner);
		self->component.store(static_cast<I*>(object), std::memory_order_release);
		if (teardown)
			self->context = nullptr;
	}

	std::atomic<I*> component{nullptr};
	IComponentFinder* context = nullptr;
};

} // namespace Morvellan::Core
