// The plain growable array of non-owned object pointers: three words on the C heap, lengths in bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Morvellan::Structures {

// The untyped implementation all element types share.
class PtrListBase
{
public:
	PtrListBase() = default;
	explicit PtrListBase(size_t count);
	PtrListBase(const PtrListBase& other);
	PtrListBase(PtrListBase&& other) noexcept;
	PtrListBase& operator=(const PtrListBase& other);
	PtrListBase& operator=(PtrListBase&& other) noexcept;
	~PtrListBase();

	size_t size() const { return length / sizeof(void*); }
	size_t capacity() const { return capacityBytes / sizeof(void*); }
	bool empty() const { return length == 0; }

	// An empty list iterates as an empty range even when it keeps its buffer.
	void** begin() const { return length ? data : nullptr; }
	void** end() const { return begin() + size(); }
	void*& at(size_t index) const { return data[index]; }

	// Allocation failure throws std::bad_alloc and leaves the list unchanged.
	void append(void* pointer);
	void** insert(void** position, void* pointer);
	void insertAt(size_t index, void* pointer);
	void** erase(void** position);
	void eraseRange(void** first, void** last);
	void removeAt(size_t index);
	bool remove(void* pointer);
	void popBack() { length -= sizeof(void*); }
	void clear() { length = 0; }
	void reset();
	void reserve(size_t count);
	void resize(size_t count, void* fill = nullptr);
	void assign(const PtrListBase& other);
	void reverse();

	bool operator==(const PtrListBase& other) const;

private:
	void grow(size_t neededBytes);
	void reallocate(size_t bytes);

	void** data = nullptr;
	size_t length = 0;
	size_t capacityBytes = 0;
};

template <class T>
class PtrList : public PtrListBase
{
public:
	using PtrListBase::PtrListBase;
	PtrList(size_t count, T* fill) { resize(count, fill); }

	T** begin() const { return reinterpret_cast<T**>(PtrListBase::begin()); }
	T** end() const { return reinterpret_cast<T**>(PtrListBase::end()); }
	T*& operator[](size_t index) const { return reinterpret_cast<T*&>(at(index)); }

	void append(T* pointer) { PtrListBase::append(pointer); }
	T** insert(T** position, T* pointer)
	{
		return reinterpret_cast<T**>(PtrListBase::insert(reinterpret_cast<void**>(position), pointer));
	}
	void insertAt(size_t index, T* pointer) { PtrListBase::insertAt(index, pointer); }
	T** erase(T** position) { return reinterpret_cast<T**>(PtrListBase::erase(reinterpret_cast<void**>(position))); }
	void eraseRange(T** first, T** last)
	{
		PtrListBase::eraseRange(reinterpret_cast<void**>(first), reinterpret_cast<void**>(last));
	}
	bool remove(T* pointer) { return PtrListBase::remove(pointer); }
	void resize(size_t count, T* fill = nullptr) { PtrListBase::resize(count, fill); }
};

} // namespace Morvellan::Structures
