// Fuzz target of the zlib decompressor: compressed data comes from archives and files of others.
#include "foundation/compression/ZLibEngine.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<uint8_t> copy(data, data + size);
	FMemoryStream input(copy.data(), static_cast<int64>(copy.size()));
	ZLib::ZLibDecompressor decompressor;
	if (!decompressor.init(&input))
		return 0;
	uint8_t buffer[4096];
	int64 total = 0;
	while (total < (int64(1) << 26))
	{
		const int32 got = decompressor.decompress(buffer, sizeof buffer);
		if (got <= 0)
			break;
		total += got;
	}
	decompressor.end();
	return 0;
}
