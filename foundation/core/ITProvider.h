// Providers of application-wide services: the accessor of a service asks the provider installed for it.
#pragma once

namespace Morvellan::Core {

template <class I>
class ITProvider
{
public:
	virtual ~ITProvider() = default;
	// Never null.
	virtual I* get() = 0;
	// Replaces the implementation handed out; answers true.
	virtual bool set(I* implementation) = 0;
};

// Marks providers that make their implementation themselves rather than look it up.
class ProviderFactory
{
protected:
	~ProviderFactory() = default;
};

} // namespace Morvellan::Core
