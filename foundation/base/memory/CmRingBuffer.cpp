// The ring buffer's positions and wrapping copies.
#include "foundation/base/memory/CmRingBuffer.h"

#include <algorithm>
#include <cstring>

namespace Morvellan {

namespace {

FUnknown* createRingBufferInterface()
{
	return static_cast<IRingBuffer*>(new CmRingBuffer);
}

MetaClass ringBufferInterfaceRecord(nullptr, &createRingBufferInterface,
                                    reinterpret_cast<const char8*>(IRingBuffer::iid.toTUID()), nullptr, 0);

} // namespace

CmRingBuffer::CmRingBuffer(int32 capacity)
{
	if (capacity != 0)
		setSize(capacity);
}

CmRingBuffer::CmRingBuffer(const CmRingBuffer& other)
    : CmObject(other), IRingBuffer(), storage(other.storage), writePosition(other.writePosition), readPosition(other.readPosition)
{
}

tresult CmRingBuffer::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IRingBuffer::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IRingBuffer*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

int32 CmRingBuffer::setSize(int32 capacity)
{
	if (capacity < 0 || capacity == INT32_MAX)
		return 0;
	storage.setSize(static_cast<uint32>(capacity) + 1);
	reset();
	return 0;
}

int32 CmRingBuffer::getCapacity() const
{
	return storageSize() - 1;
}

int32 CmRingBuffer::getFreeSize() const
{
	int32 free = readPosition - writePosition - 1;
	if (free < 0)
		free += storageSize();
	return free;
}

int32 CmRingBuffer::getAvailableSize() const
{
	return getCapacity() - getFreeSize();
}

void CmRingBuffer::put(const uint8* source, uint8 value, int32 n)
{
	uint8* memory = storage.getData();
	const int32 size = storageSize();
	while (n > 0)
	{
		const int32 stretch = std::min(n, size - writePosition);
		if (source)
		{
			std::memcpy(memory + writePosition, source, static_cast<size_t>(stretch));
			source += stretch;
		}
		else
			std::memset(memory + writePosition, value, static_cast<size_t>(stretch));
		writePosition += stretch;
		if (writePosition == size)
			writePosition = 0;
		n -= stretch;
	}
}

int32 CmRingBuffer::write(const void* source, int32 count)
{
	if (!source || storageSize() <= 0 || count <= 0)
		return 0;
	const int32 n = std::min(count, getFreeSize());
	if (n <= 0)
		return 0;
	put(static_cast<const uint8*>(source), 0, n);
	return n;
}

int32 CmRingBuffer::fill(uint8 value, int32 count)
{
	if (storageSize() <= 0 || count <= 0)
		return 0;
	const int32 n = std::min(count, getFreeSize());
	if (n <= 0)
		return 0;
	put(nullptr, value, n);
	return n;
}

int32 CmRingBuffer::read(void* destination, int32 count)
{
	if (!destination || storageSize() <= 0 || count <= 0)
		return 0;
	int32 n = std::min(count, getAvailableSize());
	if (n <= 0)
		return 0;
	const int32 total = n;
	auto* out = static_cast<uint8*>(destination);
	const uint8* memory = storage.getData();
	const int32 size = storageSize();
	while (n > 0)
	{
		const int32 stretch = std::min(n, size - readPosition);
		std::memcpy(out, memory + readPosition, static_cast<size_t>(stretch));
		out += stretch;
		readPosition += stretch;
		if (readPosition == size)
			readPosition = 0;
		n -= stretch;
	}
	return total;
}

int32 CmRingBuffer::peek(void* destination, int32 offset, int32 count) const
{
	// A negative offset would read in front of the data.
	if (!destination || storageSize() <= 0 || count <= 0 || offset < 0)
		return 0;
	int32 n = std::min(count, getAvailableSize() - offset);
	if (n <= 0)
		return 0;
	const int32 total = n;
	const int32 size = storageSize();
	int32 position = static_cast<int32>((static_cast<int64>(readPosition) + offset) % size);
	auto* out = static_cast<uint8*>(destination);
	const uint8* memory = storage.getData();
	while (n > 0)
	{
		const int32 stretch = std::min(n, size - position);
		std::memcpy(out, memory + position, static_cast<size_t>(stretch));
		out += stretch;
		position = (position + stretch) % size;
		n -= stretch;
	}
	return total;
}

int32 CmRingBuffer::writeOverwrite(const void* source, int32 count, bool overwrite)
{
	if (!source)
		return 0;
	if (!overwrite || getFreeSize() >= count)
		return write(source, count);
	// An unsized buffer has nothing to overwrite.
	if (storageSize() <= 1 || count <= 0)
		return 0;
	const int32 capacity = storageSize() - 1;
	if (count >= capacity)
	{
		reset();
		put(static_cast<const uint8*>(source) + (count - capacity), 0, capacity);
		return count;
	}
	put(static_cast<const uint8*>(source), 0, count);
	readPosition = writePosition + 1 == storageSize() ? 0 : writePosition + 1;
	return count;
}

} // namespace Morvellan
