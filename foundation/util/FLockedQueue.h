// A first-in first-out queue of pointers guarded by its own lock, with insertion at the front.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/base/threads/FLock.h"

#include <algorithm>
#include <deque>

namespace Morvellan {

template <class T>
class FLockedQueue
{
public:
	void pushBack(T* item)
	{
		Base::Thread::FGuard guard(lock);
		items.push_back(item);
	}
	void pushFront(T* item)
	{
		Base::Thread::FGuard guard(lock);
		items.push_front(item);
	}
	// Null when empty.
	T* popFront()
	{
		Base::Thread::FGuard guard(lock);
		if (items.empty())
			return nullptr;
		T* item = items.front();
		items.pop_front();
		return item;
	}
	bool remove(T* item)
	{
		Base::Thread::FGuard guard(lock);
		auto it = std::find(items.begin(), items.end(), item);
		if (it == items.end())
			return false;
		items.erase(it);
		return true;
	}
	int32 count() const
	{
		Base::Thread::FGuard guard(lock);
		return static_cast<int32>(items.size());
	}
	bool isEmpty() const { return count() == 0; }

	// The lock and the items, for callers that must do several steps at once.
	Base::Thread::FLock& getLock() const { return lock; }
	std::deque<T*>& unguardedItems() { return items; }

private:
	mutable Base::Thread::FLock lock{"FLock"};
	std::deque<T*> items;
};

} // namespace Morvellan
