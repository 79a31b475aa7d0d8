// The zlib engine: compressors and decompressors of the zlib stream format, registered as
// "Zlib Compressor".
#pragma once

#include "foundation/stream/FCompressionEngine.h"

#include <zlib.h>

#include <vector>

namespace Morvellan::ZLib {

class ZLibEngine : public FCompressionEngine
{
public:
	static constexpr FUID kClassId{0x443752F1, 0x5680439C, 0xAC5CB48A, 0x13A8D6DE};
	static constexpr const char8* kName = "Zlib Compressor";

	MORV_TYPE_TEST(ZLibEngine, FCompressionEngine)

	ICompressor* createCompressor() override;
	IDecompressor* createDecompressor() override;
	void getClassId(FUID& id) const override { id = kClassId; }

	// Registers the engine with the component registry; done once at start-up.
	static bool registerEngine();
	static const FUID& classId() { return kClassId; }
};

class ZLibCompressor : public ICompressor
{
public:
	static constexpr int32 kBufferSize = 65536;

	ZLibCompressor();
	~ZLibCompressor() override;

	// Level: quality × 9 truncated and clamped to 0..9, zlib's default for a negative quality.
	bool init(IBStream* output, float quality) override;
	bool compress(const void* data, int32 count) override;
	bool finish() override;
	bool flush() override;

	static int levelForQuality(float quality);

private:
	// Writes the filled part of the buffer; false on a failed or short write.
	bool writeOut(uInt bytes);

	z_stream stream{};
	std::vector<Bytef> buffer;
	IBStream* output = nullptr;
	bool started = false;
};

class ZLibDecompressor : public IDecompressor
{
public:
	static constexpr int32 kBufferSize = 65536;

	ZLibDecompressor();
	~ZLibDecompressor() override;

	bool init(IBStream* input) override;
	int32 decompress(void* target, int32 count) override;
	bool end() override;
	bool canSeek(int64, int32) override { return false; }
	int64 seek(int64, int32) override { return -1; }

private:
	bool refill();

	z_stream stream{};
	std::vector<Bytef> buffer;
	IBStream* input = nullptr;
	bool started = false;
	bool finished = false;
};

} // namespace Morvellan::ZLib
