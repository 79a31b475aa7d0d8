// The service locator's lookup and registration faces: components are found and registered by the text
// name of their interface.
#pragma once

#include "foundation/core/AnyData.h"
#include "foundation/core/UniqueFunction.h"

#include <string_view>

namespace Morvellan::Core {

// A subscriber to one name: called with (owner, new object or null, teardown flag).
struct ComponentListener
{
	void* owner = nullptr;
	void (*callback)(void* owner, void* object, int teardown) = nullptr;
};

// Makes an object from a parameter record named by its type name.
using ComponentFactory = UniqueFunction<AnyData(const AnyRef&)>;

class IComponentFinder
{
public:
	// The entry's registered interface name and object; both null when there is none.
	virtual AnyRef find(std::string_view name) const = 0;
	// Subscribes (also before the component exists) and answers the current object as find does.
	virtual AnyRef addListener(std::string_view name, const ComponentListener& listener) = 0;
	virtual const ComponentFactory* findFactory(std::string_view name) const = 0;
	// Removes every record of that owner from the name's listeners.
	virtual void removeListener(std::string_view name, void* owner) = 0;
	// The product of the factory registered under the parameter's name; empty when there is none.
	virtual AnyData create(const AnyRef& parameter) const = 0;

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
	// Replaces (and destroys) a factory already stored under the name.
	virtual void addFactory(std::string_view name, ComponentFactory&& factory) = 0;
	virtual bool removeFactory(std::string_view name) = 0;
	// Gives every object up in name order, with teardown notices, and drops every entry and factory.
	virtual void clear() = 0;
	virtual bool isEmpty() const = 0;

protected:
	~IComponentRegistry() = default;
};

} // namespace Morvellan::Core
