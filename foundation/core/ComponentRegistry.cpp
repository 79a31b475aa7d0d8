// The component registry. Listeners run synchronously inside add, remove and clear and may change the
// registry while they run, so every walk re-reads the state it walks instead of holding iterators or
// buffer pointers across a callback.
#include "foundation/core/ComponentRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace Morvellan::Core {

namespace {

// Raw growable array of listener records, sizes in bytes: four records at first, then doubling.
struct ListenerBuffer
{
	ComponentListener* data = nullptr;
	size_t used = 0;
	size_t capacity = 0;

	ListenerBuffer() = default;
	ListenerBuffer(const ListenerBuffer&) = delete;
	ListenerBuffer& operator=(const ListenerBuffer&) = delete;
	~ListenerBuffer() { std::free(data); }

	size_t count() const { return used / sizeof(ComponentListener); }

	void append(const ComponentListener& listener)
	{
		const size_t needed = used + sizeof(ComponentListener);
		if (needed > capacity)
		{
			size_t grown = needed < 64 ? 64 : std::max(needed, capacity * 2);
			auto* fresh = static_cast<ComponentListener*>(std::malloc(grown));
			if (!fresh)
				throw std::bad_alloc();
			if (used)
				std::memcpy(fresh, data, used);
			std::free(data);
			data = fresh;
			capacity = grown;
		}
		data[count()] = listener;
		used = needed;
	}

	void removeOwner(void* owner)
	{
		size_t kept = 0;
		const size_t n = count();
		for (size_t i = 0; i < n; ++i)
			if (data[i].owner != owner)
				data[kept++] = data[i];
		used = kept * sizeof(ComponentListener);
	}
};

struct Entry
{
	AnyData component;
	ListenerBuffer listeners;
};

} // namespace

struct ComponentRegistry::State
{
	// std::less over string views compares bytes as unsigned characters, the shorter of two equal prefixes
	// first: the registry's name order.
	std::map<std::string_view, Entry> entries;
	std::map<std::string_view, ComponentFactory> factories;
};

namespace {

AnyRef refOf(const Entry& entry)
{
	if (!entry.component.object)
		return {};
	return {entry.component.name, entry.component.object};
}

// By index, up to the count at the start: a listener that subscribes another one may move the buffer, and
// one that unsubscribes shrinks it.
void tellListeners(const ListenerBuffer& listeners, void* object, int teardown)
{
	const size_t n = listeners.count();
	for (size_t i = 0; i < n && i < listeners.count(); ++i)
	{
		const ComponentListener listener = listeners.data[i];
		if (listener.callback)
			listener.callback(listener.owner, object, teardown);
	}
}

} // namespace

ComponentRegistry::ComponentRegistry() : block(new State) {}

ComponentRegistry::ComponentRegistry(ComponentRegistry&& other) noexcept : block(std::exchange(other.block, nullptr)) {}

ComponentRegistry& ComponentRegistry::operator=(ComponentRegistry&& other) noexcept
{
	if (this != &other)
	{
		dropWithoutNotices();
		block = std::exchange(other.block, nullptr);
	}
	return *this;
}

ComponentRegistry::~ComponentRegistry()
{
	if (block)
		clear();
	delete block;
}

ComponentRegistry::State& ComponentRegistry::state()
{
	// A moved-from registry starts over with an empty block.
	if (!block)
		block = new State;
	return *block;
}

void ComponentRegistry::dropWithoutNotices()
{
	if (!block)
		return;
	for (auto& [name, entry] : block->entries)
		entry.component.reset();
	delete std::exchange(block, nullptr);
}

AnyRef ComponentRegistry::find(std::string_view name) const
{
	if (!block)
		return {};
	auto found = block->entries.find(name);
	return found == block->entries.end() ? AnyRef{} : refOf(found->second);
}

AnyRef ComponentRegistry::addListener(std::string_view name, const ComponentListener& listener)
{
	Entry& entry = state().entries[name];
	entry.listeners.append(listener);
	return refOf(entry);
}

const ComponentFactory* ComponentRegistry::findFactory(std::string_view name) const
{
	if (!block)
		return nullptr;
	auto found = block->factories.find(name);
	return found == block->factories.end() ? nullptr : &found->second;
}

void ComponentRegistry::removeListener(std::string_view name, void* owner)
{
	if (!block)
		return;
	auto found = block->entries.find(name);
	if (found != block->entries.end())
		found->second.listeners.removeOwner(owner);
}

AnyData ComponentRegistry::create(const AnyRef& parameter) const
{
	if (!parameter.name)
		return {};
	const ComponentFactory* factory = findFactory(parameter.name);
	if (!factory || !*factory)
		return {};
	return (*factory)(parameter);
}

void ComponentRegistry::add(AnyData&& data)
{
	const std::string_view name(data.name);
	Entry& entry = state().entries[name];
	// The replaced object goes through its own deleter; nobody is told about it separately.
	entry.component.reset();
	entry.component = std::move(data);
	tellListeners(entry.listeners, entry.component.object, 0);
}

void ComponentRegistry::remove(std::string_view name)
{
	if (!block)
		return;
	auto found = block->entries.find(name);
	if (found == block->entries.end() || !found->second.component.object)
		return;
	Entry& entry = found->second;
	AnyData gone = std::move(entry.component);
	entry.component.name = nullptr;
	gone.reset();
	tellListeners(entry.listeners, nullptr, 0);
}

void ComponentRegistry::addFactory(std::string_view name, ComponentFactory&& factory)
{
	ComponentFactory& slot = state().factories[name];
	ComponentFactory previous = std::move(slot);
	slot = std::move(factory);
}

bool ComponentRegistry::removeFactory(std::string_view name)
{
	if (!block)
		return false;
	auto found = block->factories.find(name);
	if (found == block->factories.end())
		return false;
	ComponentFactory gone = std::move(found->second);
	block->factories.erase(found);
	return true;
}

void ComponentRegistry::clear()
{
	if (!block)
		return;
	// One name at a time, always the smallest one left: a deleter or listener may register or subscribe
	// while the registry empties, and such a name is then torn down in its turn.
	while (!block->entries.empty() || !block->factories.empty())
	{
		while (!block->entries.empty())
		{
			auto first = block->entries.begin();
			const std::string_view name = first->first;
			{
				Entry& entry = first->second;
				AnyData gone = std::move(entry.component);
				entry.component.name = nullptr;
				gone.reset();
			}
			auto again = block->entries.find(name);
			if (again != block->entries.end())
				tellListeners(again->second.listeners, nullptr, 1);
			again = block->entries.find(name);
			if (again != block->entries.end())
			{
				// An object registered under the name by its own listeners is still given up.
				Entry dropped;
				dropped.component = std::move(again->second.component);
				block->entries.erase(again);
			}
		}
		std::map<std::string_view, ComponentFactory> factories = std::move(block->factories);
		block->factories.clear();
	}
}

bool ComponentRegistry::isEmpty() const
{
	return !block || (block->entries.empty() && block->factories.empty());
}

} // namespace Morvellan::Core
