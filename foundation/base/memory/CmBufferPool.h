// Recycles the memory blocks of byte buffers: large blocks no longer needed are parked here and
// handed to the next buffer that needs at least that many bytes, sparing repeated large allocations.
#pragma once

#include "foundation/base/containers/CmArray.h"
#include "foundation/base/threads/FLock.h"

namespace Morvellan {

class Buffer;
class CmBuffer;

class CmBufferPool : public CmArray
{
public:
	CmBufferPool();
	~CmBufferPool() override;
	CmBufferPool(const CmBufferPool&) = delete;
	CmBufferPool& operator=(const CmBufferPool&) = delete;

	MORV_TYPE_TEST(CmBufferPool, CmArray)

	// A target without a block takes the first parked block of at least size bytes; otherwise its
	// block is resized to exactly size. Nothing for size 0.
	void acquire(Buffer& target, uint32 size);
	// The first parked buffer of at least size bytes (the caller takes the pool's reference), else a
	// new buffer of size bytes.
	CmBuffer* acquireBuffer(uint32 size);
	// Parks the source's block; the source is left without one.
	void recycle(Buffer& source);
	// Takes over the caller's reference; a buffer without a block is released instead.
	void recycleBuffer(CmBuffer* buffer);
	// Releases parked buffers from the end until at most n remain.
	void trim(int32 n);

private:
	// Index of the first parked buffer of at least size bytes, -1 when none; under the lock.
	int32 findFitting(uint32 size) const;

	Base::Thread::FLock lock{"FLock"};
};

} // namespace Morvellan
