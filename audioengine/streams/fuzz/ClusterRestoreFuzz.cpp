// Stored clusters: an attribute archive with substreams and segments read from outside data, then
// read through the cluster's access stream.
#include "audioengine/streams/AudioCluster.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace Morvellan;
	FMemoryStream* stream = new FMemoryStream(const_cast<uint8_t*>(data), static_cast<int64>(size));
	AudioCluster* cluster = new AudioCluster();
	FXmlArchive::restoreObject(stream, "AudioCluster", cluster);
	cluster->verify();
	if (AudioAccessStream* access = cluster->openAccessStream(kAudioOpenRead))
	{
		const int32 frameSize = cluster->getFrameSize();
		if (frameSize > 0 && frameSize <= 4096)
		{
			std::vector<uint8_t> block(static_cast<size_t>(frameSize) * 64);
			access->seek(-8);
			access->read(64, block.data());
		}
		access->finish();
		access->release();
	}
	cluster->release();
	stream->release();
	return 0;
}
