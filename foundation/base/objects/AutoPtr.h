// Counted owning pointer of the component layer, for objects of the template FUnknown family.
#pragma once

#include "foundation/base/objects/FUnknownImpl.h"

#include <type_traits>
#include <utility>

namespace Morvellan::Core {

template <class T>
class AutoPtr
{
public:
	AutoPtr() = default;
	// Takes over the reference the caller holds.
	explicit AutoPtr(T* object) : ptr(object) {}
	AutoPtr(const AutoPtr& other) : ptr(other.ptr)
	{
		if (ptr)
			counted(ptr)->addRefCount();
	}
	AutoPtr(AutoPtr&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
	~AutoPtr() { reset(); }

	AutoPtr& operator=(const AutoPtr& other)
	{
		AutoPtr copy(other);
		swap(copy);
		return *this;
	}
	AutoPtr& operator=(AutoPtr&& other) noexcept
	{
		AutoPtr moved(std::move(other));
		swap(moved);
		return *this;
	}

	// Releases the pointee by the family's protocol and clears the pointer; nothing for null.
	void reset()
	{
		// Cleared before the release so that code run by the destruction never sees the dying object here.
		if (T* old = std::exchange(ptr, nullptr))
			counted(old)->releaseCount();
	}
	// Gives up ownership: the caller now holds the reference.
	T* detach() { return std::exchange(ptr, nullptr); }

	T* get() const { return ptr; }
	T* operator->() const { return ptr; }
	T& operator*() const { return *ptr; }
	explicit operator bool() const { return ptr != nullptr; }

	void swap(AutoPtr& other) noexcept { std::swap(ptr, other.ptr); }

private:
	static FUnknownImpl::Detail::RefCounted* counted(T* object)
	{
		static_assert(std::is_base_of_v<FUnknownImpl::Detail::RefCounted, T>,
		              "AutoPtr holds objects of the counted template family");
		return static_cast<FUnknownImpl::Detail::RefCounted*>(object);
	}

	T* ptr = nullptr;
};

} // namespace Morvellan::Core
