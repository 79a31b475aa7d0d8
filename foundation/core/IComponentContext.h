// The service locator's faces: components are found and registered by the text name of their interface.
#pragma once

#include "foundation/core/AnyData.h"

#include <string_view>

namespace Morvellan::Core {

// A subscriber to one name: called with (owner, new object or null, teardown flag).
struct ComponentListener
{
	void* owner = nullptr;
	void (*callback)(void* owner, void* object, int teardown) = nullptr;
};

class IComponentFinder
{
public:
	// The entry's registered interface name and object; both null when there is none.
	virtual AnyRef find(std::string_view name) const = 0;
	// Subscribes (also before the component exists) and answers the current object as find does.
	virtual AnyRef addListener(std::string_view name, const ComponentListener& listener) = 0;
	// Removes every record of that owner from the name's listeners.
	virtual void removeListener(std::string_view name, void* owner) = 0;

protected:
	~IComponentFinder() = default;
};

// A registry is always owned by value, so it has no virtual destructor.
class IComponentRegistry : public IComponentFinder
{
public:
	// Takes the envelope over (the source is left empty); an object already registered under the name is
	// given up through its own deleter first.
	virtual void add(AnyData&& data) = 0;
	// Gives the object up through its deleter and tells the name's listeners.
	virtual void remove(std::string_view name) = 0;
	// Gives every object up in name order, with teardown notices, and drops every entry.
	virtual void clear() = 0;
	virtual bool isEmpty() const = 0;

protected:
	~IComponentRegistry() = default;
};

class IComponentContext : public IComponentFinder
{
public:
	virtual ~IComponentContext() = default;
	virtual IComponentRegistry& registry() = 0;
	virtual const IComponentRegistry& registry() const = 0;
	virtual bool terminate() = 0;
	// terminate, then delete the context.
	virtual void dispose() = 0;
};

} // namespace Morvellan::Core
