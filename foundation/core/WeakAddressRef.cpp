// The address table of the weak references.
#include "foundation/core/WeakAddressRef.h"

#include <unordered_map>

namespace Morvellan::Core {

namespace {

struct AddressHash
{
	size_t operator()(uintptr_t address) const { return static_cast<size_t>(address); }
};

using Table = std::unordered_map<uintptr_t, WeakAddressRef*, AddressHash>;

Table& table()
{
	static Table addresses = [] {
		Table made;
		made.max_load_factor(1.0f);
		return made;
	}();
	return addresses;
}

uintptr_t key(const void* address)
{
	return reinterpret_cast<uintptr_t>(address);
}

} // namespace

WeakAddressRef* WeakAddressRef::get(const void* address)
{
	auto found = table().find(key(address));
	if (found != table().end())
	{
		found->second->retain();
		return found->second;
	}
	auto* record = new WeakAddressRef(address);
	table().emplace(key(address), record);
	return record;
}

bool WeakAddressRef::isAlive(const void* address)
{
	return table().count(key(address)) != 0;
}

bool WeakAddressRef::invalidate(const void* address)
{
	auto found = table().find(key(address));
	if (found == table().end())
		return false;
	found->second->target = nullptr;
	table().erase(found);
	return true;
}

WeakAddressRef::~WeakAddressRef()
{
	// The object still lives: only its entry goes, and the next get makes a fresh record.
	if (target)
		table().erase(key(target));
}

} // namespace Morvellan::Core
