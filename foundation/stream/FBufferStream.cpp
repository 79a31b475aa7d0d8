// A thin stream over a byte buffer.
#include "foundation/stream/FBufferStream.h"

#include "foundation/base/memory/Buffer.h"

#include <algorithm>
#include <cstring>

namespace Morvellan {

void FBufferStream::rewind()
{
	if (buffer)
		buffer->setFillSize(0);
}

int64 FBufferStream::tell()
{
	return buffer ? buffer->getFillSize() : 0;
}

int64 FBufferStream::seek(int64 offset, int32 mode)
{
	if (!buffer)
		return 0;
	int64 target = -1;
	switch (mode)
	{
	case 0:
		target = offset;
		break;
	case 1:
		target = static_cast<int64>(buffer->getFillSize()) + offset;
		break;
	case 2:
		target = static_cast<int64>(buffer->getSize()) - offset;
		break;
	default:
		break;
	}
	// A target outside what a fill size can name leaves the fill where it is.
	if (target >= 0 && target <= UINT32_MAX)
	{
		if (mode != 2)
			buffer->grow(static_cast<uint32>(target));
		buffer->setFillSize(static_cast<uint32>(target));
	}
	return buffer->getFillSize();
}

int64 FBufferStream::readRaw(void* destination, int64 count)
{
	if (!buffer || count <= 0 || !destination)
		return 0;
	uint32 fill = buffer->getFillSize();
	uint32 left = buffer->getSize() - fill;
	if (left == 0)
	{
		buffer->setFillSize(0);
		return 0;
	}
	auto n = static_cast<uint32>(std::min<int64>(count, left));
	std::memcpy(destination, buffer->getData() + fill, n);
	buffer->setFillSize(fill + n);
	return n;
}

int64 FBufferStream::writeRaw(const void* source, int64 count)
{
	if (!buffer || count <= 0 || count > UINT32_MAX)
		return 0;
	return buffer->put(source, static_cast<uint32>(count)) ? count : 0;
}

} // namespace Morvellan
