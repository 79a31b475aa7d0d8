// Aligned, zeroed scratch sample memory and the process-wide pool it is borrowed from.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/base/threads/FLock.h"

#include <memory>
#include <vector>

namespace Morvellan {

struct ASampleBuffer
{
	void* data = nullptr;
	uint32 length = 0;
	uint32 used = 0;

	ASampleBuffer() = default;
	ASampleBuffer(const ASampleBuffer&) = delete;
	ASampleBuffer& operator=(const ASampleBuffer&) = delete;
	~ASampleBuffer() { release(); }

	void allocate(uint32 size);
	void release();
	bool reserve(uint32 size);
	bool grow(uint32 size);
	void take(ASampleBuffer& other);
	void* getData() const { return data; }
};

class ASampleBufferPool
{
public:
	explicit ASampleBufferPool(int32 maxBlocks = 15);
	~ASampleBufferPool();
	ASampleBufferPool(const ASampleBufferPool&) = delete;
	ASampleBufferPool& operator=(const ASampleBufferPool&) = delete;

	static ASampleBufferPool& instance();

	// Gives the buffer at least length bytes: a buffer with memory is only enlarged, an empty one takes
	// the most recently returned block that is large enough, else new memory. On allocation failure the
	// buffer stays (or becomes) empty: callers check the length.
	void acquire(ASampleBuffer& buffer, int32 length);
	void release(ASampleBuffer& buffer);
	void clear();
	void trim(int32 count);
	int32 getCount();
	void preallocate(int32 count, uint32 length);
	void add(int32 length);

private:
	struct Block
	{
		void* data;
		uint32 length;
	};
	void freeBlock(Block& block);

	// Room for one block over the limit is kept, so that giving memory back allocates nothing.
	std::vector<Block> blocks;
	Base::Thread::FLock lock{"FLock"};
	int32 maxBlocks;
};

} // namespace Morvellan
