#include "audioengine/streams/ASampleBuffer.h"

#include "foundation/base/memory/AlignedMemory.h"
#include "foundation/base/threads/OneTimeProcedure.h"

#include <cstring>

namespace Morvellan {

namespace {

void* allocateZeroed(uint32 size)
{
	void* memory = nullptr;
	try
	{
		memory = alignedMalloc(size, 16);
	}
	catch (...)
	{
		memory = nullptr;
	}
	if (memory)
		std::memset(memory, 0, size);
	return memory;
}

struct PoolLock
{
	explicit PoolLock(Base::Thread::FLock& lock) : lock(lock) { lock.lock(); }
	~PoolLock() { lock.unlock(); }
	Base::Thread::FLock& lock;
};

ASampleBufferPool* poolPointer = nullptr;

bool createPool()
{
	ASampleBufferPool::instance();
	return true;
}

bool emptyPool()
{
	if (poolPointer)
		poolPointer->clear();
	return true;
}

OneTimeProcedure poolInit(true, &createPool, "AudioAccessor", 50);
OneTimeProcedure poolTerm(false, &emptyPool, "AudioAccessor", 50);

} // namespace

void ASampleBuffer::allocate(uint32 size)
{
	release();
	if (size == 0)
		return;
	data = allocateZeroed(size);
	length = data ? size : 0;
	used = 0;
}

void ASampleBuffer::release()
{
	if (data)
		alignedFree(data);
	data = nullptr;
	length = 0;
}

bool ASampleBuffer::reserve(uint32 size)
{
	if (length >= size)
		return true;
	release();
	data = allocateZeroed(size);
	length = data ? size : 0;
	used = 0;
	return true;
}

bool ASampleBuffer::grow(uint32 size)
{
	if (size <= length)
		return true;
	const uint64 rounded = (static_cast<uint64>(size) + 4095u) & ~uint64(4095u);
	if (rounded > 0xFFFFFFFFu)
	{
		release();
		used = 0;
		return true;
	}
	void* memory = allocateZeroed(static_cast<uint32>(rounded));
	if (memory && data)
		std::memcpy(memory, data, length);
	release();
	data = memory;
	length = memory ? static_cast<uint32>(rounded) : 0;
	used = 0;
	return true;
}

void ASampleBuffer::take(ASampleBuffer& other)
{
	if (&other == this)
		return;
	release();
	data = other.data;
	length = other.length;
	other.data = nullptr;
	other.length = 0;
	used = 0;
}

ASampleBufferPool::ASampleBufferPool(int32 limit) : maxBlocks(limit)
{
	blocks.reserve(static_cast<size_t>(maxBlocks > 0 ? maxBlocks + 1 : 16));
}

ASampleBufferPool::~ASampleBufferPool() { clear(); }

void ASampleBufferPool::freeBlock(Block& block)
{
	if (block.data)
		alignedFree(block.data);
	block.data = nullptr;
	block.length = 0;
}

ASampleBufferPool& ASampleBufferPool::instance()
{
	static ASampleBufferPool pool(15);
	poolPointer = &pool;
	return pool;
}

void ASampleBufferPool::acquire(ASampleBuffer& buffer, int32 length)
{
	if (length <= 0)
		return;
	const uint32 size = static_cast<uint32>(length);
	if (buffer.data)
	{
		buffer.reserve(size);
		return;
	}
	{
		PoolLock guard(lock);
		for (size_t i = blocks.size(); i-- > 0;)
		{
			if (blocks[i].length >= size)
			{
				buffer.data = blocks[i].data;
				buffer.length = blocks[i].length;
				buffer.used = 0;
				blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
				return;
			}
		}
	}
	buffer.reserve(size);
}

void ASampleBufferPool::release(ASampleBuffer& buffer)
{
	if (!buffer.data)
		return;
	Block block{buffer.data, buffer.length};
	buffer.data = nullptr;
	buffer.length = 0;
	buffer.used = 0;
	Block dropped{nullptr, 0};
	{
		PoolLock guard(lock);
		blocks.push_back(block);
		if (maxBlocks > 0 && static_cast<int32>(blocks.size()) > maxBlocks)
		{
			size_t smallest = 0;
			for (size_t i = 1; i < blocks.size(); ++i)
			{
				if (blocks[i].length < blocks[smallest].length)
					smallest = i;
			}
			dropped = blocks[smallest];
			blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(smallest));
		}
	}
	freeBlock(dropped);
}

void ASampleBufferPool::clear()
{
	PoolLock guard(lock);
	for (Block& block : blocks)
		freeBlock(block);
	blocks.clear();
}

void ASampleBufferPool::trim(int32 count)
{
	PoolLock guard(lock);
	while (static_cast<int32>(blocks.size()) > count && !blocks.empty())
	{
		freeBlock(blocks.back());
		blocks.pop_back();
	}
}

int32 ASampleBufferPool::getCount()
{
	PoolLock guard(lock);
	return static_cast<int32>(blocks.size());
}

void ASampleBufferPool::preallocate(int32 count, uint32 length)
{
	PoolLock guard(lock);
	while (static_cast<int32>(blocks.size()) < count)
	{
		void* memory = allocateZeroed(length);
		blocks.push_back({memory, memory ? length : 0u});
	}
}

void ASampleBufferPool::add(int32 length)
{
	const uint32 size = length > 0 ? static_cast<uint32>(length) : 0u;
	void* memory = size ? allocateZeroed(size) : nullptr;
	blocks.push_back({memory, memory ? size : 0u});
}

} // namespace Morvellan
