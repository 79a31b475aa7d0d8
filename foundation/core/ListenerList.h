// Listener lists of the change sources: listeners may be added and removed, and the list notified again,
// while a notification runs. Removals then only mark entries; marked entries leave the list when the
// outermost notification ends.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace Morvellan::Core::Events {

// Answers true to go on, false to stop the notification.
using Visitor = bool (*)(void* context, void* listener);

class IAnyTarget
{
public:
	// 1 completed (also with nothing to notify), 2 refused (running and not reentrant), 3 stopped.
	virtual int32 notify(void* context, Visitor visitor) = 0;
	virtual bool isEmpty() const = 0;
	virtual ~IAnyTarget() = default;
};

} // namespace Morvellan::Core::Events

namespace Morvellan::Model {

class ListenerListBase : public virtual Core::Events::IAnyTarget
{
public:
	enum Result : int32
	{
		kCompleted = 1,
		kRefused = 2,
		kStopped = 3
	};

	struct Entry
	{
		void* listener = nullptr;
		bool removed = false;
	};

	explicit ListenerListBase(bool reentrant = false) : reentrant(reentrant) {}
	// Copies take the entries and the reentrant flag, never the notification state, and call no onAdd.
	ListenerListBase(const ListenerListBase& other) : entries(other.entries), reentrant(other.reentrant) {}
	ListenerListBase(ListenerListBase&& other) noexcept
	: entries(std::move(other.entries)), reentrant(other.reentrant)
	{
		other.entries.clear();
	}
	ListenerListBase& operator=(const ListenerListBase& other);
	ListenerListBase& operator=(ListenerListBase&& other) noexcept;
	~ListenerListBase() override = default;

	int32 notify(void* context, Core::Events::Visitor visitor) override;
	bool isEmpty() const override;

	bool add(void* listener);
	bool remove(void* listener);
	void removeAll();
	bool contains(void* listener) const;
	// The position of the first unmarked entry of the listener, or size() when there is none.
	std::size_t find(void* listener) const;
	std::size_t size() const { return entries.size(); }
	const Entry& entry(std::size_t index) const { return entries[index]; }

	bool isNotifying() const { return nesting != 0; }
	bool isReentrant() const { return reentrant; }
	void setReentrant(bool value) { reentrant = value; }
	bool isBlocked() const { return nesting != 0 && !reentrant; }
	// Drops marked entries (telling onRemove); true when one was dropped.
	bool purge();
	// At the end of the outermost notification the list deletes itself instead of purging.
	void setDeleteWhenIdle() { deleteWhenIdle = true; }

protected:
	virtual void onAdd(void*) {}
	virtual void onRemove(void*) {}

private:
	std::vector<Entry> entries;
	bool reentrant;
	int32 nesting = 0;
	bool deleteWhenIdle = false;
};

// Typed list over plain listener pointers; Element is the listener interface.
template <class Element>
class ListenerList : public ListenerListBase
{
public:
	using ListenerListBase::ListenerListBase;

	bool add(Element* listener) { return ListenerListBase::add(listener); }
	bool remove(Element* listener) { return ListenerListBase::remove(listener); }
	bool contains(Element* listener) const { return ListenerListBase::contains(listener); }

	// Calls fn(listener) for each listener; fn answers nothing (go on) or bool.
	template <class Fn>
	int32 notifyEach(Fn&& fn)
	{
		return notify(&fn, [](void* context, void* listener) -> bool {
			Fn& call = *static_cast<Fn*>(context);
			if constexpr (std::is_same_v<decltype(call(static_cast<Element*>(listener))), bool>)
				return call(static_cast<Element*>(listener));
			else
			{
				call(static_cast<Element*>(listener));
				return true;
			}
		});
	}
};

// Typed list over counted listeners: an entry holds a reference from onAdd to onRemove.
template <class Element>
class CountedListenerList : public ListenerList<Element>
{
public:
	using ListenerList<Element>::ListenerList;
	CountedListenerList(const CountedListenerList&) = delete;
	CountedListenerList& operator=(const CountedListenerList&) = delete;
	~CountedListenerList() override { this->removeAll(); }

protected:
	void onAdd(void* listener) override { static_cast<Element*>(listener)->addRef(); }
	void onRemove(void* listener) override { static_cast<Element*>(listener)->release(); }
};

} // namespace Morvellan::Model
