// Smart pointers that hold one counted reference on an interface or object.
#pragma once

#include <utility>

namespace Morvellan {

// Taking a pointer from elsewhere adds a reference; letting go releases it.
template <class T>
class IPtr
{
public:
	IPtr() = default;
	IPtr(T* object) : ptr(object)
	{
		if (ptr)
			ptr->addRef();
	}
	IPtr(const IPtr& other) : IPtr(other.ptr) {}
	template <class U>
	IPtr(const IPtr<U>& other) : IPtr(other.get())
	{
	}
	IPtr(IPtr&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
	~IPtr() { reset(); }

	IPtr& operator=(T* object)
	{
		// The new reference is taken before the old one goes, so assigning an object that only the old
		// one keeps alive (or the same object) cannot destroy it.
		if (object)
			object->addRef();
		T* old = std::exchange(ptr, object);
		if (old)
			old->release();
		return *this;
	}
	IPtr& operator=(const IPtr& other) { return *this = other.ptr; }
	template <class U>
	IPtr& operator=(const IPtr<U>& other)
	{
		return *this = other.get();
	}
	IPtr& operator=(IPtr&& other) noexcept
	{
		if (this != &other)
		{
			T* old = std::exchange(ptr, std::exchange(other.ptr, nullptr));
			if (old)
				old->release();
		}
		return *this;
	}

	// Releases the held object and clears the pointer.
	void reset()
	{
		if (T* old = std::exchange(ptr, nullptr))
			old->release();
	}

	T* get() const { return ptr; }
	T* operator->() const { return ptr; }
	T& operator*() const { return *ptr; }
	operator T*() const { return ptr; }

protected:
	struct TakeOver
	{
	};
	IPtr(T* object, TakeOver) : ptr(object) {}

	// Adopts a reference the caller already holds.
	void takeOver(T* object)
	{
		T* old = std::exchange(ptr, object);
		if (old)
			old->release();
	}

	T* ptr = nullptr;
};

// Takes over the reference that a freshly created object's constructor gave its creator:
//   OPtr<Thing> thing = new Thing;   // count stays 1
// Copies from other smart pointers add a reference as IPtr does.
template <class T>
class OPtr : public IPtr<T>
{
public:
	OPtr() = default;
	OPtr(T* created) : IPtr<T>(created, typename IPtr<T>::TakeOver{}) {}
	OPtr(const OPtr& other) : IPtr<T>(other) {}
	template <class U>
	OPtr(const IPtr<U>& other) : IPtr<T>(other)
	{
	}
	OPtr(OPtr&& other) noexcept : IPtr<T>(std::move(other)) {}

	OPtr& operator=(T* created)
	{
		this->takeOver(created);
		return *this;
	}
	OPtr& operator=(const OPtr& other)
	{
		IPtr<T>::operator=(other);
		return *this;
	}
	template <class U>
	OPtr& operator=(const IPtr<U>& other)
	{
		IPtr<T>::operator=(other.get());
		return *this;
	}
	OPtr& operator=(OPtr&& other) noexcept
	{
		IPtr<T>::operator=(std::move(other));
		return *this;
	}
};

} // namespace Morvellan
