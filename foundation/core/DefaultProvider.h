// A provider that owns its implementation and makes it on first use.
#pragma once

#include "foundation/core/ITProvider.h"

namespace Morvellan::Core {

template <class I, class T>
class DefaultProvider : public ITProvider<I>, ProviderFactory
{
public:
	DefaultProvider() = default;
	DefaultProvider(const DefaultProvider&) = delete;
	DefaultProvider& operator=(const DefaultProvider&) = delete;
	~DefaultProvider() override { delete instance; }

	// The borrowed implementation given to set, else the owned one, made on the first call.
	I* get() override
	{
		if (borrowed)
			return borrowed;
		if (!instance)
			instance = new T;
		return instance;
	}

	// Hands out the caller's implementation (not owned) until set again; null returns to the owned one.
	bool set(I* implementation) override
	{
		borrowed = implementation;
		return true;
	}

	// Deletes the owned implementation, so that the next get makes a new one.
	void reset()
	{
		delete instance;
		instance = nullptr;
	}

	T* held() const { return instance; }

private:
	T* instance = nullptr;
	I* borrowed = nullptr;
};

} // namespace Morvellan::Core
