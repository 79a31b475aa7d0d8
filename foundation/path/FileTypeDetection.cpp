// Detection of a file type from the first bytes of a stream by the registered detectors.
#include "foundation/path/FFileType.h"

#include "foundation/stream/FStream.h"

namespace Morvellan {

FFileType* FFileType::detectFromStream(FStream* stream)
{
	if (!stream)
		return nullptr;
	constexpr int32 kProbeBytes = 1024;
	uint8 bytes[kProbeBytes] = {};
	FStreamer& typed = *stream;
	int64 position = typed.tell();
	stream->rewind();
	int64 count = typed.readRaw(bytes, kProbeBytes);
	typed.seek(position, 0);
	if (count <= 0)
		return nullptr;
	return runDetectors(bytes, static_cast<int32>(count));
}

} // namespace Morvellan
