// Comparison and binary form of the persistent byte buffer, and its registration as "CmBuffer".
#include "foundation/base/memory/CmBuffer.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/StreamBytesLeft.h"
#include "foundation/base/io/FArchive.h"

#include <limits>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmBuffer, CmObject, 0)

bool CmBuffer::isEqual(CmObject* other) const
{
	if (!other || !other->isTypeOf("CmBuffer", true))
		return false;
	return Buffer::operator==(*static_cast<CmBuffer*>(other));
}

bool CmBuffer::writeBinary(FArchive& archive)
{
	// The sizes are stored as int32; a larger block has no valid record.
	if (memSize > static_cast<uint32>(std::numeric_limits<int32>::max()))
		return false;
	FStreamer& streamer = archive.getStreamer();
	bool written = streamer.writeInt32(static_cast<int32>(memSize)) && streamer.writeInt32(static_cast<int32>(fillSize));
	if (written && memSize != 0)
		written = streamer.writeRaw(memory, memSize) == static_cast<int64>(memSize);
	return written && archive.checkError() == 0;
}

bool CmBuffer::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	int32 size = 0;
	int32 fill = 0;
	if (!streamer.readInt32(size) || !streamer.readInt32(fill))
		return false;
	// A damaged record must neither allocate what it claims nor leave a fill beyond the block.
	if (size < 0 || fill < 0 || fill > size)
		return false;
	int64 left = streamBytesLeft(streamer);
	if (left >= 0 && size > left)
		return false;

	Buffer incoming(static_cast<uint32>(size));
	if (incoming.getSize() != static_cast<uint32>(size))
		return false;
	if (size != 0 && streamer.readRaw(incoming.getData(), size) != size)
		return false;
	if (archive.checkError() != 0)
		return false;
	take(incoming);
	fillSize = static_cast<uint32>(fill);
	return true;
}

} // namespace Morvellan
