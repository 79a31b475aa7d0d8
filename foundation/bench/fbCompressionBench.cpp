// Whole-stream compression through the registered zlib engine against a plain deflate/inflate loop at
// the level the engine picks for quality 0.5 (level 4).
#include "fbBench.h"

#include "foundation/compression/ZLibEngine.h"
#include "foundation/stream/FCompressionStream.h"
#include "foundation/stream/FMemoryStream.h"

#include <zlib.h>

#include <vector>

using namespace Morvellan;

namespace {

constexpr std::size_t kBytes = std::size_t(64) << 20;

const std::vector<uint8>& input()
{
	// Audio-like data: a slow wave with noise, which compresses moderately.
	static const std::vector<uint8> data = [] {
		std::vector<uint8> bytes(kBytes);
		uint32 state = 1;
		for (std::size_t i = 0; i < bytes.size(); ++i)
		{
			state = state * 1664525u + 1013904223u;
			bytes[i] = static_cast<uint8>(((i / 64) % 256) ^ ((state >> 28) & 0x7));
		}
		return bytes;
	}();
	return data;
}

std::vector<uint8> plainDeflate(const std::vector<uint8>& data)
{
	std::vector<uint8> out;
	std::vector<uint8> chunk(65536);
	z_stream z{};
	deflateInit(&z, 4);
	z.next_in = const_cast<Bytef*>(data.data());
	z.avail_in = static_cast<uInt>(data.size());
	int result = Z_OK;
	while (result != Z_STREAM_END)
	{
		z.next_out = chunk.data();
		z.avail_out = static_cast<uInt>(chunk.size());
		result = deflate(&z, Z_FINISH);
		out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
	}
	deflateEnd(&z);
	return out;
}

const std::vector<uint8>& packed()
{
	static const std::vector<uint8> bytes = plainDeflate(input());
	return bytes;
}

} // namespace

void fbRegisterCompressionBenchmarks()
{
	ZLib::ZLibEngine::registerEngine();
	fbRow({"FCompressionStream::compressStream q0.5", "64 MiB", "deflate loop, level 4", 1.05, 1.2},
	      [](benchmark::State& state) {
		      const auto& data = input();
		      for (auto _ : state)
		      {
			      FMemoryStream source(const_cast<uint8*>(data.data()), static_cast<int64>(data.size()));
			      FMemoryStream target;
			      if (!FCompressionStream::compressStream(&source, &target, nullptr, nullptr, 0.5f))
				      state.SkipWithError("compression failed");
			      benchmark::DoNotOptimize(target.getData());
		      }
	      },
	      [](benchmark::State& state) {
		      for (auto _ : state)
			      benchmark::DoNotOptimize(plainDeflate(input()).data());
	      });
	fbRow({"FCompressionStream::decompressStream", "64 MiB", "inflate loop", 1.05, 1.2},
	      [](benchmark::State& state) {
		      const auto& bytes = packed();
		      for (auto _ : state)
		      {
			      FMemoryStream source(const_cast<uint8*>(bytes.data()), static_cast<int64>(bytes.size()));
			      FMemoryStream target;
			      if (!FCompressionStream::decompressStream(&source, &target, nullptr, nullptr, 0))
				      state.SkipWithError("decompression failed");
			      benchmark::DoNotOptimize(target.getData());
		      }
	      },
	      [](benchmark::State& state) {
		      const auto& bytes = packed();
		      std::vector<uint8> out;
		      std::vector<uint8> chunk(65536);
		      for (auto _ : state)
		      {
			      out.clear();
			      z_stream z{};
			      inflateInit(&z);
			      z.next_in = const_cast<Bytef*>(bytes.data());
			      z.avail_in = static_cast<uInt>(bytes.size());
			      int result = Z_OK;
			      while (result == Z_OK)
			      {
				      z.next_out = chunk.data();
				      z.avail_out = static_cast<uInt>(chunk.size());
				      result = inflate(&z, Z_NO_FLUSH);
				      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
			      }
			      inflateEnd(&z);
			      benchmark::DoNotOptimize(out.data());
		      }
	      });
}
