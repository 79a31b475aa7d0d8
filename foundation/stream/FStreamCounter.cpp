#include "foundation/stream/FStreamCounter.h"

namespace Morvellan {

MetaClass FStreamCounter::metaClassRecord("FStreamCounter", nullptr, nullptr, &FStream::metaClassRecord, 0);

int64 FStreamCounter::seek(int64 offset, int32 mode)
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
		position = size - offset;
		break;
	default:
		return -1;
	}
	if (position < 0)
		position = 0;
	if (position > size)
		size = position;
	return position;
}

int64 FStreamCounter::writeRaw(const void*, int64 count)
{
	if (count <= 0)
		return 0;
	position += count;
	if (position > size)
		size = position;
	return count;
}

} // namespace Morvellan
