// Read-only stream that reads its source in whole blocks.
#include "foundation/stream/FBlockStreamReader.h"

#include <algorithm>
#include <cstring>

namespace Morvellan {

MetaClass FBlockStreamReader::metaClassRecord("FBlockStreamReader", nullptr, nullptr, &FStream::metaClassRecord, 0);

FBlockStreamReader::FBlockStreamReader(FStream* stream, int32 blockSize) : source(stream)
{
	if (source)
	{
		source->addRef();
		position = source->tell();
	}
	block.setSize(static_cast<uint32>(std::max(blockSize, 1)));
}

FBlockStreamReader::FBlockStreamReader(const FBlockStreamReader& other)
: FStream(other), source(other.source), block(other.block), position(other.position),
  bufferOffset(other.bufferOffset), bufferRemaining(other.bufferRemaining)
{
	if (source)
		source->addRef();
}

FBlockStreamReader::~FBlockStreamReader()
{
	if (source)
		source->release();
}

bool FBlockStreamReader::flush()
{
	bool ok = source ? source->flush() : true;
	bufferOffset = 0;
	bufferRemaining = 0;
	if (source)
		position = source->tell();
	return ok;
}

int64 FBlockStreamReader::readRaw(void* buffer, int64 count)
{
	if (count <= 0 || !buffer || !source || !block.getData())
		return 0;
	auto* out = static_cast<uint8*>(buffer);
	int64 blockSize = block.getSize();
	int64 done = 0;

	int64 n = std::min<int64>(bufferRemaining, count);
	if (n > 0)
	{
		std::memcpy(out, block.getData() + bufferOffset, static_cast<size_t>(n));
		bufferOffset += static_cast<uint32>(n);
		bufferRemaining -= static_cast<int32>(n);
		done = n;
	}
	// Whole blocks go straight into the caller's memory.
	while (count - done >= blockSize)
	{
		int64 got = source->readRaw(out + done, blockSize);
		if (got <= 0)
			break;
		done += got;
	}
	while (done < count)
	{
		int64 got = source->readRaw(block.getData(), blockSize);
		if (got <= 0)
			break;
		int64 copied = std::min(count - done, got);
		std::memcpy(out + done, block.getData(), static_cast<size_t>(copied));
		bufferRemaining = static_cast<int32>(got - copied);
		bufferOffset = static_cast<uint32>(copied);
		done += copied;
	}
	position += done;
	return done;
}

int64 FBlockStreamReader::seek(int64 offset, int32 mode)
{
	if (mode != 0 && mode != 1)
		return -1;
	int64 target = mode == 0 ? offset : position + offset;
	int64 delta = target - position;
	if ((delta >= 0 && delta <= bufferRemaining) || (delta < 0 && -delta <= static_cast<int64>(bufferOffset)))
	{
		bufferOffset = static_cast<uint32>(bufferOffset + delta);
		bufferRemaining = static_cast<int32>(bufferRemaining - delta);
		position = target;
		return position;
	}
	if (source)
		source->seek(target, 0);
	bufferOffset = 0;
	bufferRemaining = 0;
	position = target;
	return position;
}

} // namespace Morvellan
