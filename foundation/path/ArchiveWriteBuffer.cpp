// Holding written bytes for the object archive and handing them to the stream in blocks.
#include "foundation/path/ArchiveWriteBuffer.h"

#include <cstring>

namespace Morvellan {

namespace {

// Bytes held before they go to the stream although the object being written is not finished.
constexpr int64 kBlockSize = 64 * 1024;

} // namespace

ArchiveWriteBuffer::ArchiveWriteBuffer(FStreamer& target) : FStreamer(target.getByteOrder()), target(target) {}

bool ArchiveWriteBuffer::attach()
{
	if (attached)
		return true;
	base = target.tell();
	if (base < 0)
		return false;
	size = cursor = 0;
	attached = true;
	return true;
}

void ArchiveWriteBuffer::openPutArea()
{
	if (attached && !failed && bytes)
	{
		putCursor = bytes.get() + cursor;
		putEnd = bytes.get() + capacity;
	}
	else
		closePutArea();
}

bool ArchiveWriteBuffer::reserve(int64 wanted)
{
	if (wanted <= capacity)
		return true;
	int64 room = capacity ? capacity : 4096;
	while (room < wanted)
		room *= 2;
	std::unique_ptr<uint8[]> grown(new (std::nothrow) uint8[static_cast<size_t>(room)]);
	if (!grown)
		return false;
	if (size)
		std::memcpy(grown.get(), bytes.get(), static_cast<size_t>(size));
	bytes = std::move(grown);
	capacity = room;
	return true;
}

int64 ArchiveWriteBuffer::writeRaw(const void* buffer, int64 count)
{
	settle();
	if (failed || count <= 0 || !buffer)
		return 0;
	// A full block goes out before more is held; sizes still to be put in behind it then go to the stream by seeking.
	if (attached && size >= kBlockSize)
		flush();
	// A stream that cannot tell its position is written directly.
	if (!attached && !attach())
		return target.writeRaw(buffer, count);
	const int64 end = cursor + count;
	if (end > size)
	{
		if (!reserve(end))
		{
			flush();
			return failed ? 0 : target.writeRaw(buffer, count);
		}
		size = end;
	}
	std::memcpy(bytes.get() + cursor, buffer, static_cast<size_t>(count));
	cursor = end;
	openPutArea();
	return count;
}

int64 ArchiveWriteBuffer::readRaw(void* buffer, int64 count)
{
	flush();
	return target.readRaw(buffer, count);
}

int64 ArchiveWriteBuffer::seek(int64 position, int32 mode)
{
	settle();
	if (attached && mode != 2)
	{
		const int64 to = mode == 1 ? base + cursor + position : position;
		if (to >= base && to <= base + size)
		{
			cursor = to - base;
			openPutArea();
			return to;
		}
	}
	flush();
	return target.seek(position, mode);
}

bool ArchiveWriteBuffer::overwrite(int64 position, const void* data, int64 count)
{
	settle();
	if (attached && position >= base && position - base + count <= size && !failed)
	{
		std::memcpy(bytes.get() + (position - base), data, static_cast<size_t>(count));
		return true;
	}
	const int64 back = tell();
	return back >= 0 && seek(position, 0) == position && writeRaw(data, count) == count && seek(back, 0) == back;
}

bool ArchiveWriteBuffer::flush()
{
	settle();
	closePutArea();
	if (!attached)
		return !failed;
	attached = false;
	if (size > 0 && !failed)
	{
		if (target.writeRaw(bytes.get(), size) != size)
			failed = true;
		else if (cursor != size && target.seek(base + cursor, 0) != base + cursor)
			failed = true;
	}
	size = cursor = 0;
	return !failed;
}

} // namespace Morvellan
