// The engine's list of plain values for real-time threads: one 32-byte aligned block sized ahead of time, so
// that the real-time side only reads and writes slots. Allocation failure throws the text "Not enough
// memory!"; index errors throw std::logic_error "Index out of bounds".
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace Morvellan::Structures::Realtime {

inline constexpr const char* kNotEnoughMemory = "Not enough memory!";
inline constexpr const char* kIndexOutOfBounds = "Index out of bounds";
inline constexpr const char* kNotImplemented = "The method or operation is not implemented.";

template <class T>
struct Block
{
	T* pointer = nullptr;
	int64_t count = 0;
	int64_t bytes = 0;
};

template <class T>
class IAllocator
{
public:
	virtual ~IAllocator() = default;
	virtual Block<T> allocate(int64_t count) = 0;
	virtual Block<T> duplicate(const Block<T>& block) = 0;
	virtual void deallocate(Block<T>& block) = 0;
	virtual void resize(Block<T>& block, int64_t count) = 0;
	virtual void fill(Block<T>& block, int value) = 0;
	virtual void fillFirst(Block<T>& block, int64_t count, int value) = 0;
};

template <class T, size_t Alignment = 32>
class AlignedAllocator final : public IAllocator<T>
{
	static_assert(std::is_trivially_copyable_v<T>, "plain values only");

public:
	Block<T> allocate(int64_t count) override
	{
		if (count <= 0)
			return {};
		const size_t bytes = size_t(count) * sizeof(T);
		const size_t rounded = (bytes + Alignment - 1) / Alignment * Alignment;
		void* memory = std::aligned_alloc(Alignment, rounded);
		if (!memory)
			throw kNotEnoughMemory;
		return {static_cast<T*>(memory), count, int64_t(bytes)};
	}
	Block<T> duplicate(const Block<T>& block) override
	{
		Block<T> copy = allocate(block.count);
		if (copy.pointer)
			std::memcpy(copy.pointer, block.pointer, size_t(block.bytes));
		return copy;
	}
	void deallocate(Block<T>& block) override
	{
		std::free(block.pointer);
		block = {};
	}
	void resize(Block<T>& block, int64_t count) override
	{
		Block<T> grown = allocate(count);
		if (grown.pointer && block.pointer)
			std::memcpy(grown.pointer, block.pointer, size_t(std::min(grown.bytes, block.bytes)));
		deallocate(block);
		block = grown;
	}
	void fill(Block<T>& block, int value) override
	{
		if (block.pointer)
			std::memset(static_cast<void*>(block.pointer), value, size_t(block.bytes));
	}
	void fillFirst(Block<T>& block, int64_t count, int value) override
	{
		if (block.pointer)
			std::memset(static_cast<void*>(block.pointer), value, size_t(std::min(count, block.count)) * sizeof(T));
	}

	// One shared instance per element type.
	static AlignedAllocator& shared()
	{
		static AlignedAllocator instance;
		return instance;
	}
};

class IGrowthRule
{
public:
	virtual ~IGrowthRule() = default;
	virtual int64_t next(int64_t capacity) const = 0;
	virtual std::unique_ptr<IGrowthRule> clone() const = 0;
};

// Doubles, starting at four slots.
class DoublingGrowth final : public IGrowthRule
{
public:
	int64_t next(int64_t capacity) const override { return capacity < 4 ? 4 : capacity * 2; }
	std::unique_ptr<IGrowthRule> clone() const override { return std::make_unique<DoublingGrowth>(); }
};

template <class T>
class IVstList
{
public:
	virtual ~IVstList() = default;
	virtual bool add(const T& value) = 0;
	virtual void set(int64_t index, const T& value) = 0;
	virtual T& at(int64_t index) = 0;
	virtual void insert(int64_t, const T&) { throw std::logic_error(kNotImplemented); }
	virtual void remove(int64_t) { throw std::logic_error(kNotImplemented); }
	virtual int64_t indexOf(const T&) const { throw std::logic_error(kNotImplemented); }
	virtual bool contains(const T&) const { throw std::logic_error(kNotImplemented); }
	virtual void clear() = 0;
	virtual int64_t size() const = 0;
	virtual void sort() { throw std::logic_error(kNotImplemented); }
};

template <class T>
class ValueArrayList final : public IVstList<T>
{
public:
	explicit ValueArrayList(int64_t capacity = 0, std::unique_ptr<IGrowthRule> growth = nullptr)
	: growth(std::move(growth)), block(allocator().allocate(capacity))
	{
	}
	ValueArrayList(const ValueArrayList& other)
	: growth(other.growth ? other.growth->clone() : nullptr), block(allocator().duplicate(other.block)),
	  count(other.count)
	{
	}
	ValueArrayList& operator=(const ValueArrayList& other)
	{
		if (this != &other)
		{
			Block<T> copy = allocator().duplicate(other.block);
			allocator().deallocate(block);
			block = copy;
			count = other.count;
			growth = other.growth ? other.growth->clone() : nullptr;
		}
		return *this;
	}
	~ValueArrayList() override { allocator().deallocate(block); }

	bool add(const T& value) override
	{
		if (count == block.count)
		{
			const int64_t next = growth ? growth->next(block.count) : block.count + 1;
			reallocate(next);
		}
		block.pointer[count++] = value;
		return true;
	}
	void set(int64_t index, const T& value) override { at(index) = value; }
	T& at(int64_t index) override
	{
		if (index < 0 || index >= count)
			throw std::logic_error(kIndexOutOfBounds);
		return block.pointer[index];
	}
	const T& at(int64_t index) const { return const_cast<ValueArrayList*>(this)->at(index); }
	void clear() override { count = 0; }
	int64_t size() const override { return count; }

	// Shrinking keeps the slots; growing fills the new slots with the value.
	void resize(int64_t newCount, const T& value)
	{
		if (newCount < count)
		{
			count = std::max<int64_t>(newCount, 0);
			return;
		}
		if (newCount > block.count)
			reallocate(newCount);
		for (int64_t i = count; i < newCount; ++i)
			block.pointer[i] = value;
		count = newCount;
	}
	// A new block of the capacity; the list is then empty.
	void reserve(int64_t capacity)
	{
		Block<T> fresh = allocator().allocate(capacity);
		allocator().deallocate(block);
		block = fresh;
		count = 0;
	}
	int64_t capacity() const { return block.count; }
	int64_t bytes() const { return block.bytes; }
	T* data() { return block.pointer; }
	const T* data() const { return block.pointer; }

private:
	static IAllocator<T>& allocator() { return AlignedAllocator<T>::shared(); }

	// Leaves the list as it was when the allocation fails.
	void reallocate(int64_t capacity)
	{
		Block<T> grown = allocator().allocate(capacity);
		if (grown.pointer && block.pointer)
			std::memcpy(grown.pointer, block.pointer, size_t(std::min(grown.bytes, block.bytes)));
		allocator().deallocate(block);
		block = grown;
	}

	std::unique_ptr<IGrowthRule> growth;
	Block<T> block;
	int64_t count = 0;
};

} // namespace Morvellan::Structures::Realtime
