// The buffer pool: a locked array of parked buffers, each holding one block.
#include "foundation/base/memory/CmBufferPool.h"

#include "foundation/base/memory/CmBuffer.h"

namespace Morvellan {

using Base::Thread::FGuard;

CmBufferPool::CmBufferPool() : CmArray(0, -1)
{
	setOwnership(kNotOwned);
}

CmBufferPool::~CmBufferPool()
{
	FGuard guard(lock);
	setOwnership(kOwned);
	removeAll();
}

int32 CmBufferPool::findFitting(uint32 size) const
{
	for (int32 i = 0; i < total(); ++i)
	{
		auto* parked = static_cast<CmBuffer*>(at(i));
		if (parked && parked->getSize() >= size)
			return i;
	}
	return -1;
}

void CmBufferPool::acquire(Buffer& target, uint32 size)
{
	if (size == 0)
		return;
	FGuard guard(lock);
	if (!target.getData())
	{
		int32 index = findFitting(size);
		if (index >= 0)
		{
			auto* parked = static_cast<CmBuffer*>(at(index));
			target.take(*parked);
			// In mode 0 removal releases nothing; the pool's own reference goes with the emptied buffer.
			removeAt(index);
			parked->release();
			return;
		}
	}
	target.setSize(size);
}

CmBuffer* CmBufferPool::acquireBuffer(uint32 size)
{
	if (size > 0)
	{
		FGuard guard(lock);
		int32 index = findFitting(size);
		if (index >= 0)
		{
			auto* parked = static_cast<CmBuffer*>(at(index));
			removeAt(index);
			return parked;
		}
	}
	return new CmBuffer(size);
}

void CmBufferPool::recycle(Buffer& source)
{
	if (!source.getData())
		return;
	auto* parked = new CmBuffer;
	parked->take(source);
	FGuard guard(lock);
	add(parked);
}

void CmBufferPool::recycleBuffer(CmBuffer* buffer)
{
	if (!buffer)
		return;
	if (!buffer->getData())
	{
		buffer->release();
		return;
	}
	FGuard guard(lock);
	add(buffer);
}

void CmBufferPool::trim(int32 n)
{
	if (n < 0)
		return;
	FGuard guard(lock);
	setOwnership(kOwned);
	while (total() > n)
		removeAt(total() - 1);
	setOwnership(kNotOwned);
}

} // namespace Morvellan
