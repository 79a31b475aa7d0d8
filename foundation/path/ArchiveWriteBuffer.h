// The writing object archive's typed face: holds the bytes of what is being written and hands
// them to the stream in blocks, so that the size of each object is put in after its data in memory
// instead of by two seeks on the stream, and typed fields are copied straight into the held bytes.
#pragma once

#include "foundation/base/io/FStreamer.h"

#include <memory>

namespace Morvellan {

class ArchiveWriteBuffer final : public FStreamer
{
public:
	explicit ArchiveWriteBuffer(FStreamer& target);

	// Positions are the target's: the held bytes are the target's from where holding began.
	int64 readRaw(void* buffer, int64 size) override;
	int64 writeRaw(const void* buffer, int64 size) override;
	int64 seek(int64 position, int32 mode) override;
	int64 tell() override
	{
		settle();
		return attached ? base + cursor : target.tell();
	}

	// Puts bytes over ones written before at position and comes back to the write position;
	// in memory when they are still held.
	bool overwrite(int64 position, const void* data, int64 count);

	// Writes what is held and leaves the target at the write position, so that it can be used
	// directly; false when the target took less than it was given (then every later write fails).
	bool flush();
	bool hasFailed() const { return failed; }

private:
	// Takes over what typed writes put into the held bytes directly.
	void settle()
	{
		if (putCursor)
		{
			cursor = putCursor - bytes.get();
			if (cursor > size)
				size = cursor;
		}
	}
	// Lets typed writes fill the held bytes from the write position on.
	void openPutArea();
	void closePutArea() { putCursor = putEnd = nullptr; }
	// Starts holding at the target's position; false when the target cannot tell it.
	bool attach();
	bool reserve(int64 size);

	FStreamer& target;
	std::unique_ptr<uint8[]> bytes;
	int64 capacity = 0;
	int64 size = 0;   // bytes held, the target's from base on
	int64 cursor = 0; // write position within them
	int64 base = 0;
	bool attached = false;
	bool failed = false;
};

} // namespace Morvellan
