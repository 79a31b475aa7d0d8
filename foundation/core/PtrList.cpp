// The pointer array: growth to 32 bytes first, then doubling; never shrinks except through reset.
#include "foundation/core/PtrList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace Morvellan::Structures {

PtrListBase::PtrListBase(size_t count)
{
	if (count)
		reallocate(count * sizeof(void*));
}

PtrListBase::PtrListBase(const PtrListBase& other)
{
	assign(other);
}

PtrListBase::PtrListBase(PtrListBase&& other) noexcept
: data(std::exchange(other.data, nullptr)), length(std::exchange(other.length, 0)),
  capacityBytes(std::exchange(other.capacityBytes, 0))
{
}

PtrListBase& PtrListBase::operator=(const PtrListBase& other)
{
	if (this != &other)
		assign(other);
	return *this;
}

PtrListBase& PtrListBase::operator=(PtrListBase&& other) noexcept
{
	if (this != &other)
	{
		std::free(data);
		data = std::exchange(other.data, nullptr);
		length = std::exchange(other.length, 0);
		capacityBytes = std::exchange(other.capacityBytes, 0);
	}
	return *this;
}

PtrListBase::~PtrListBase()
{
	length = 0;
	std::free(data);
}

void PtrListBase::reallocate(size_t bytes)
{
	auto* fresh = static_cast<void**>(std::malloc(bytes));
	if (!fresh)
		throw std::bad_alloc();
	if (data)
		std::memcpy(fresh, data, std::min(capacityBytes, bytes));
	std::free(data);
	data = fresh;
	capacityBytes = bytes;
}

void PtrListBase::grow(size_t neededBytes)
{
	if (neededBytes <= capacityBytes)
		return;
	reallocate(neededBytes < 32 ? 32 : std::max(neededBytes, capacityBytes * 2));
}

void PtrListBase::append(void* pointer)
{
	grow(length + sizeof(void*));
	data[size()] = pointer;
	length += sizeof(void*);
}

void** PtrListBase::insert(void** position, void* pointer)
{
	if (length == 0 || position == end())
	{
		append(pointer);
		return end() - 1;
	}
	const size_t index = static_cast<size_t>(position - data);
	insertAt(index, pointer);
	return data + index;
}

void PtrListBase::insertAt(size_t index, void* pointer)
{
	const size_t n = size();
	if (index >= n)
	{
		append(pointer);
		return;
	}
	grow(length + sizeof(void*));
	std::memmove(data + index + 1, data + index, (n - index) * sizeof(void*));
	data[index] = pointer;
	length += sizeof(void*);
}

void** PtrListBase::erase(void** position)
{
	void** last = end();
	std::memmove(position, position + 1, static_cast<size_t>(last - position - 1) * sizeof(void*));
	length -= sizeof(void*);
	return position;
}

void PtrListBase::eraseRange(void** first, void** last)
{
	void** tail = end();
	std::memmove(first, last, static_cast<size_t>(tail - last) * sizeof(void*));
	length -= static_cast<size_t>(last - first) * sizeof(void*);
}

void PtrListBase::removeAt(size_t index)
{
	erase(data + index);
}

bool PtrListBase::remove(void* pointer)
{
	for (void** it = begin(); it != end(); ++it)
		if (*it == pointer)
		{
			erase(it);
			return true;
		}
	return false;
}

void PtrListBase::reset()
{
	length = 0;
	std::free(std::exchange(data, nullptr));
	capacityBytes = 0;
}

void PtrListBase::reserve(size_t count)
{
	if (capacityBytes < count * sizeof(void*))
		reallocate(count * sizeof(void*));
}

void PtrListBase::resize(size_t count, void* fill)
{
	const size_t bytes = count * sizeof(void*);
	if (bytes > length)
	{
		grow(bytes);
		for (size_t i = size(); i < count; ++i)
			data[i] = fill;
	}
	length = bytes;
}

void PtrListBase::assign(const PtrListBase& other)
{
	if (other.length)
	{
		// Grown before the length changes, so a failed allocation leaves the list as it was.
		grow(other.length);
		std::memcpy(data, other.data, other.length);
	}
	length = other.length;
}

void PtrListBase::reverse()
{
	if (length)
		std::reverse(data, data + size());
}

bool PtrListBase::operator==(const PtrListBase& other) const
{
	return length == other.length && (length == 0 || std::memcmp(data, other.data, length) == 0);
}

} // namespace Morvellan::Structures
