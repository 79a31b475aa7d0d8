// Seeds for the zlib decompressor: streams of the project's own compressor at several levels.
#include "foundation/compression/ZLibEngine.h"
#include "foundation/path/fuzz/SeedFiles.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstdio>
#include <string>

using namespace Morvellan;
using namespace Morvellan::Fuzz;

int main(int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
		return 2;
	}
	const std::string root = argv[1];
	const std::string texts[] = {"", "a", std::string(5000, 'x') + "tail", "<settings><value name=\"a\">1</value></settings>"};
	int n = 0;
	for (float quality : {0.0f, 0.5f, 1.0f})
		for (const std::string& text : texts)
		{
			FMemoryStream out;
			ZLib::ZLibCompressor compressor;
			if (!compressor.init(&out, quality) || !compressor.compress(text.data(), static_cast<int32>(text.size())) ||
			    !compressor.finish())
				return 1;
			writeSeed(root, "fuzz_zlib_decompressor", "seed" + std::to_string(n++),
			          std::vector<uint8>(out.getData(), out.getData() + out.getSize()));
		}
	return 0;
}
