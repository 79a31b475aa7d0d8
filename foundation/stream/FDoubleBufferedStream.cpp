// Buffered stream with a separate read block.
#include "foundation/stream/FDoubleBufferedStream.h"

#include <algorithm>
#include <cstring>

namespace Morvellan {

MetaClass FDoubleBufferedStream::metaClassRecord("FDoubleBufferedStream", nullptr, nullptr,
                                                 &FBufferedStream::metaClassRecord, 0);

FDoubleBufferedStream::FDoubleBufferedStream(FStream* source, int32 requestedBlockSize, int32 mode)
: FBufferedStream(source, requestedBlockSize, mode)
{
	flags |= kNoBlockSwitchOnSeek;
	readBuffer.grow(block.getSize());
	readBuffer.fill(0);
	writeBlockIndex = blockIndex;
}

void FDoubleBufferedStream::prepareBlock(bool forReading)
{
	int64 b = position / blockSize();
	if (b == blockIndex)
		return;
	if (!forReading)
	{
		// The block just written stays readable from the copy; an empty primary holds nothing
		// of the block, so the copy would hide the source's bytes and is not kept.
		if (block.getFillSize() > 0)
		{
			readBuffer = block;
			readBlockIndex = blockIndex;
		}
		else if (readBlockIndex == b)
			readBlockIndex = -1;
	}
	flush();
	blockIndex = b;
	// The primary holds the block at blockIndex, whichever way it got there.
	writeBlockIndex = b;
}

int64 FDoubleBufferedStream::readRaw(void* buffer, int64 count)
{
	if (aborted())
		return -1;
	if (count <= 0 || !buffer || !source)
		return 0;
	auto* out = static_cast<uint8*>(buffer);
	int64 done = 0;
	while (done < count)
	{
		int64 b = position / blockSize();
		int64 offset = position % blockSize();
		if (b != readBlockIndex)
		{
			if (b == writeBlockIndex)
			{
				int64 n = FBufferedStream::readRaw(out + done, std::min(count - done, blockSize() - offset));
				if (n < 0)
					return n;
				if (n == 0)
					break;
				done += n;
				continue;
			}
			source->seek(b * blockSize(), 0);
			int64 got = source->readRaw(readBuffer.getData(), blockSize());
			readBuffer.setFillSize(static_cast<uint32>(std::max<int64>(got, 0)));
			readBlockIndex = b;
		}
		int64 fill = readBuffer.getFillSize();
		if (offset >= fill)
			break;
		int64 n = std::min(fill - offset, count - done);
		std::memcpy(out + done, readBuffer.getData() + offset, static_cast<size_t>(n));
		done += n;
		seek(position + n, 0);
	}
	return done;
}

} // namespace Morvellan
