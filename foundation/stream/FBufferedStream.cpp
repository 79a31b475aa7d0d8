// Block-buffered stream over another stream.
#include "foundation/stream/FBufferedStream.h"

#include "foundation/stream/ProgressHook.h"
#include "foundation/stream/FFileStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Morvellan {

MetaClass FBufferedStream::metaClassRecord("FBufferedStream", nullptr, nullptr, &FStream::metaClassRecord, 0);

FBufferedStream::FBufferedStream(FStream* stream, int32 requestedBlockSize, int32 mode)
{
	flags = mode == 1 ? kWritable : 0;
	block.grow(static_cast<uint32>(std::max(requestedBlockSize, 1)));
	// Bytes of a block that were never loaded or written go to the source as zeros.
	block.fill(0);
	setSource(stream);
}

FBufferedStream::FBufferedStream(const FBufferedStream& other)
: FStream(other), source(other.source), block(other.block), blockIndex(other.blockIndex), position(other.position),
  length(other.length), progressStep(other.progressStep), flags(other.flags), progressHook(other.progressHook)
{
	if (source)
		source->addRef();
}

FBufferedStream::~FBufferedStream()
{
	if (!closed)
		close();
	if (source)
		source->release();
}

bool FBufferedStream::close()
{
	bool ok = true;
	if ((flags & kWritable) && source)
	{
		ok = flush();
		if (source->isTypeOf("FFileStream", true))
		{
			auto* file = static_cast<FFileStream*>(source);
			if (file->getLength() != length && !file->truncate(length))
				ok = false;
		}
		if (!source->flush())
			ok = false;
		if (flags & kWriteError)
			ok = false;
	}
	closed = true;
	return ok;
}

tresult FBufferedStream::queryInterface(const TUID id, void** obj)
{
	if (!source)
	{
		if (obj)
			*obj = nullptr;
		return resultFalse;
	}
	return source->queryInterface(id, obj);
}

FBufferedStream* FBufferedStream::clone() const
{
	return new FBufferedStream(*this);
}

void FBufferedStream::setProgressHook(ProgressHook* hook, int32 step)
{
	progressHook = hook;
	progressStep = step;
}

void FBufferedStream::setSource(FStream* stream)
{
	if (source)
		source->release();
	source = stream;
	position = length = blockIndex = 0;
	if (source)
	{
		source->addRef();
		byteOrder = source->getByteOrder();
		position = std::max<int64>(source->tell(), 0);
		length = std::max<int64>(source->seek(0, 2), 0);
		if (length != position)
			source->seek(position, 0);
	}
	if (blockSize() > 0)
		blockIndex = position / blockSize();
	block.setFillSize(0);
	block.fill(0);
	flags &= ~kDirty;
}

bool FBufferedStream::setLength(int64 newLength)
{
	if (newLength < position || newLength > length)
		return false;
	length = newLength;
	return true;
}

bool FBufferedStream::isValid() const
{
	return block.getData() != nullptr && !(flags & kWriteError);
}

bool FBufferedStream::blockStartsBeforeEnd() const
{
	return blockIndex * blockSize() < length;
}

bool FBufferedStream::aborted() const
{
	return progressHook && progressHook->isCancelFlagSet();
}

void FBufferedStream::prepareBlock(bool) {}

void FBufferedStream::loadBlock()
{
	block.setFillSize(0);
	if (!source)
		return;
	int64 start = blockIndex * blockSize();
	int64 wanted = std::min(length - start, blockSize());
	if (wanted <= 0)
		return;
	source->seek(start, 0);
	int64 got = source->readRaw(block.getData(), wanted);
	block.setFillSize(static_cast<uint32>(std::max<int64>(got, 0)));
}

int64 FBufferedStream::readRaw(void* buffer, int64 count)
{
	if (aborted())
		return -1;
	if (count <= 0 || !buffer || !block.getData())
		return 0;
	auto* out = static_cast<uint8*>(buffer);
	int64 done = 0;
	while (done < count)
	{
		prepareBlock(true);
		if (block.getFillSize() == 0)
			loadBlock();
		int64 offset = position % blockSize();
		int64 fill = block.getFillSize();
		if (offset >= fill)
			break;
		int64 n = std::min(fill - offset, count - done);
		std::memcpy(out + done, block.getData() + offset, static_cast<size_t>(n));
		done += n;
		seek(position + n, 0);
	}
	return done;
}

int64 FBufferedStream::writeRaw(const void* buffer, int64 count)
{
	if (aborted())
		return -1;
	if (count < 0)
		flags |= kWriteError;
	if (!(flags & kWritable) || (flags & kWriteError) || !block.getData() || !source)
		return -1;
	if (count == 0 || !buffer)
		return 0;
	closed = false;
	const auto* in = static_cast<const uint8*>(buffer);
	int64 done = 0;
	while (done < count)
	{
		prepareBlock(false);
		int64 offset = position % blockSize();
		int64 n = std::min(blockSize() - offset, count - done);
		// Bytes of the block that this write leaves alone keep what the source holds.
		if (blockStartsBeforeEnd() && block.getFillSize() == 0)
			loadBlock();
		flags |= kDirty;
		std::memcpy(block.getData() + offset, in + done, static_cast<size_t>(n));
		// Whatever lies before the written end is valid data now, so reads see it.
		if (offset + n > block.getFillSize())
			block.setFillSize(static_cast<uint32>(offset + n));
		done += n;
		seek(position + n, 0);
		if (position > length)
			length = position;
		if (flags & kWriteError)
			return -1;
	}
	return count;
}

int64 FBufferedStream::seek(int64 offset, int32 mode)
{
	switch (mode)
	{
	case 0:
		position = offset;
		break;
	case 1:
		position += offset;
		break;
	case 2:
		position = length + offset;
		break;
	default:
		break;
	}
	if (position < 0)
		position = 0;
	if (!(flags & kWritable) && position > length)
		position = length;
	if (progressHook)
	{
		int64 unit = progressHook->getScale();
		int64 reported = static_cast<int64>(progressHook->getProgress()) * unit;
		int64 distance = reported > position ? reported - position : position - reported;
		if (distance > progressStep)
			progressHook->setProgress(static_cast<int32>(position / unit));
	}
	if (!(flags & kNoBlockSwitchOnSeek) && blockSize() > 0 && position / blockSize() != blockIndex)
	{
		flush();
		blockIndex = position / blockSize();
	}
	return position;
}

bool FBufferedStream::flush()
{
	bool ok = true;
	if ((flags & kDirty) && source)
	{
		source->seek(blockIndex * blockSize(), 0);
		if (source->writeRaw(block.getData(), blockSize()) < blockSize())
		{
			flags |= kWriteError;
			ok = false;
		}
	}
	flags &= ~kDirty;
	block.setFillSize(0);
	block.fill(0);
	return ok && !(flags & kWriteError);
}

} // namespace Morvellan
