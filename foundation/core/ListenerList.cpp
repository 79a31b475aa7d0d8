// Listener lists safe against changes during a notification.
#include "foundation/core/ListenerList.h"

#include <algorithm>

namespace Morvellan::Model {

ListenerListBase& ListenerListBase::operator=(const ListenerListBase& other)
{
	if (this != &other)
	{
		entries = other.entries;
		reentrant = other.reentrant;
	}
	return *this;
}

ListenerListBase& ListenerListBase::operator=(ListenerListBase&& other) noexcept
{
	if (this != &other)
	{
		entries = std::move(other.entries);
		other.entries.clear();
		reentrant = other.reentrant;
	}
	return *this;
}

size_t ListenerListBase::find(void* listener) const
{
	for (size_t i = 0; i < entries.size(); ++i)
		if (entries[i].listener == listener && !entries[i].removed)
			return i;
	return entries.size();
}

bool ListenerListBase::contains(void* listener) const
{
	return find(listener) != entries.size();
}

bool ListenerListBase::add(void* listener)
{
	if (contains(listener))
		return false;
	onAdd(listener);
	entries.push_back({listener, false});
	return true;
}

bool ListenerListBase::remove(void* listener)
{
	const size_t index = find(listener);
	if (index == entries.size())
		return false;
	if (nesting != 0)
	{
		entries[index].removed = true;
		return true;
	}
	onRemove(listener);
	entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
	return true;
}

void ListenerListBase::removeAll()
{
	if (nesting != 0)
	{
		for (Entry& entry : entries)
			entry.removed = true;
		return;
	}
	for (size_t i = 0; i < entries.size(); ++i)
		onRemove(entries[i].listener);
	entries.clear();
}

bool ListenerListBase::isEmpty() const
{
	if (nesting == 0)
		return entries.empty();
	return std::all_of(entries.begin(), entries.end(), [](const Entry& entry) { return entry.removed; });
}

int32 ListenerListBase::notify(void* context, Core::Events::Visitor visitor)
{
	if (nesting != 0)
	{
		if (!reentrant)
			return kRefused;
		if (isEmpty())
			return kCompleted;
	}
	else if (entries.empty())
		return kCompleted;

	++nesting;
	const size_t count = entries.size();
	int32 result = kCompleted;
	// By index: a listener added meanwhile may move the array; it is first called by the next notification.
	for (size_t i = 0; i < count; ++i)
	{
		const Entry entry = entries[i];
		if (entry.removed || !entry.listener)
			continue;
		if (!visitor(context, entry.listener))
		{
			result = kStopped;
			break;
		}
	}
	if (--nesting > 0)
		return result;
	if (deleteWhenIdle)
	{
		delete this;
		return result;
	}
	purge();
	return result;
}

bool ListenerListBase::purge()
{
	bool dropped = false;
	// onRemove may add listeners: walk by index and keep the order of what stays.
	for (size_t i = 0; i < entries.size(); ++i)
		if (entries[i].removed)
			onRemove(entries[i].listener);
	const auto firstGone = std::remove_if(entries.begin(), entries.end(), [](const Entry& entry) { return entry.removed; });
	dropped = firstGone != entries.end();
	entries.erase(firstGone, entries.end());
	return dropped;
}

} // namespace Morvellan::Model
