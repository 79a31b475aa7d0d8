// Stored speaker arrangements: a count and that many ids read from outside data.
#include "audioengine/streams/ASpeakerArrangement.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace Morvellan;
	FMemoryStream* stream = new FMemoryStream(const_cast<uint8_t*>(data), static_cast<int64>(size));
	{
		FNewArchive archive(stream, FArchive::kModeRead);
		ASpeakerArrangement* arrangement = new ASpeakerArrangement();
		arrangement->readBinary(archive);
		arrangement->value.getType();
		arrangement->release();
	}
	stream->release();
	return 0;
}
