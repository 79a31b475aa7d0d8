// The built-in provider of a shared service: looks the service up by interface name in the application's
// root context, follows later registrations there, and hands out the service's null object (or default
// implementation) when there is none.
#pragma once

#include "foundation/core/AppContext.h"
#include "foundation/core/ComponentRef.h"

#include <atomic>

namespace Morvellan::Core {

template <class I>
class ITComponentUpdate
{
public:
	virtual bool update(I* implementation) = 0;

protected:
	~ITComponentUpdate() = default;
};

// The service's interface name is ComponentName<I>::value; Fallback is the null service (or default
// implementation) handed out when nothing is registered.
template <class I, class Fallback>
class ComponentProvider : public ITProvider<I>, public ITComponentUpdate<I>
{
public:
	using Resolver = I* (*)(ITComponentUpdate<I>* update);

	explicit ComponentProvider(Resolver resolver) : resolver(resolver) {}

	// The cache is atomic: services such as the clock are read from any thread while the main thread
	// switches them. Only a thread that finds the cache empty resolves.
	I* get() override
	{
		if (I* cached = implementation.load(std::memory_order_acquire))
			return cached;
		return resolveNow();
	}

	bool set(I* replacement) override
	{
		implementation.store(replacement, std::memory_order_release);
		return true;
	}

	// A null replacement (the component left the context) hands out the fallback at once, so that no
	// reader has to resolve again.
	bool update(I* replacement) override
	{
		implementation.store(replacement ? replacement : &fallback(), std::memory_order_release);
		return true;
	}

	void clearCache() { implementation.store(nullptr, std::memory_order_release); }

	I* resolveNow()
	{
		I* found = resolver ? resolver(this) : nullptr;
		if (!found)
			found = &fallback();
		implementation.store(found, std::memory_order_release);
		return found;
	}

	static I& fallback()
	{
		// Never destroyed: code running at exit still finds it.
		static Fallback* const instance = new Fallback;
		return *instance;
	}

private:
	Resolver resolver;
	std::atomic<I*> implementation{nullptr};
};

// The service registered under I's name in the application's root context, when its registered type name
// is exactly that name; null when no root-context provider is installed. With an update interface the
// lookup subscribes it, so that later registrations and removals reach the provider.
template <class I>
I* resolveInRootContext(ITComponentUpdate<I>* update)
{
	if (!appContextProvider)
		return nullptr;
	IAppRootContext* context = appContextProvider->get();
	if (!context)
		return nullptr;
	if (!update)
		return findComponent<I>(*context);
	context->removeListener(ComponentName<I>::value, update);
	ComponentListener listener{update, [](void* owner, void* object, int) {
		                           I* accepted = nullptr;
		                           // Notices carry no name: accept the object only when the context
		                           // answers it under the exact type name.
		                           if (object && appContextProvider)
			                           if (IAppRootContext* current = appContextProvider->get())
				                           accepted = findComponent<I>(*current);
		                           static_cast<ITComponentUpdate<I>*>(owner)->update(accepted);
	                           }};
	return acceptComponent<I>(context->addListener(ComponentName<I>::value, listener));
}

// The accessor rule of the name-resolved services: the installed provider's service unless refresh is
// asked for; otherwise the built-in provider (made once, never destroyed) is installed and resolves anew.
template <class I, class Fallback>
I* accessService(ITProvider<I>*& installed, bool refresh)
{
	if (ITProvider<I>* provider = installed; provider && !refresh)
		return provider->get();
	static auto* const builtIn = new ComponentProvider<I, Fallback>(&resolveInRootContext<I>);
	builtIn->clearCache();
	installed = builtIn;
	return builtIn->resolveNow();
}

} // namespace Morvellan::Core
