#include "foundation/compression/ZLibEngine.h"
#include "foundation/components/FComponentRegistry.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::ZLib;

namespace {

std::vector<uint8> sample(std::size_t size)
{
	std::vector<uint8> data(size);
	uint32 state = 12345;
	for (std::size_t i = 0; i < size; ++i)
	{
		state = state * 1103515245u + 12345u;
		data[i] = static_cast<uint8>((i % 64 < 40) ? 'a' + (i % 7) : (state >> 16));
	}
	return data;
}

std::vector<uint8> compressed(const std::vector<uint8>& data, float quality)
{
	FMemoryStream out;
	ZLibCompressor compressor;
	EXPECT_TRUE(compressor.init(&out, quality));
	for (std::size_t at = 0; at < data.size(); at += 10000)
		EXPECT_TRUE(compressor.compress(data.data() + at, static_cast<int32>(std::min<std::size_t>(10000, data.size() - at))));
	EXPECT_TRUE(compressor.finish());
	return std::vector<uint8>(out.getData(), out.getData() + out.getSize());
}

std::vector<uint8> decompressed(std::vector<uint8> bytes, int32 chunk = 4096)
{
	FMemoryStream in(bytes.data(), static_cast<int64>(bytes.size()));
	ZLibDecompressor decompressor;
	std::vector<uint8> result;
	if (!decompressor.init(&in))
		return result;
	std::vector<uint8> buffer(static_cast<std::size_t>(chunk));
	for (;;)
	{
		const int32 got = decompressor.decompress(buffer.data(), chunk);
		if (got <= 0)
			break;
		result.insert(result.end(), buffer.begin(), buffer.begin() + got);
	}
	decompressor.end();
	return result;
}

// A stream that accepts only so many bytes, as a full disk does.
class FullStream : public FMemoryStream
{
public:
	explicit FullStream(int64 room) : room(room) {}
	int64 writeRaw(const void* buffer, int64 count) override
	{
		const int64 taken = std::min(count, room);
		room -= taken;
		return FMemoryStream::writeRaw(buffer, taken);
	}
	int64 room;
};

struct TempDir
{
	TempDir()
	{
		char pattern[] = "/tmp/zlibtestXXXXXX";
		path = mkdtemp(pattern);
	}
	~TempDir() { std::filesystem::remove_all(path); }
	std::string path;
};

void writeFile(const std::string& path, const std::vector<uint8>& data)
{
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::vector<uint8> readFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::vector<uint8>(std::istreambuf_iterator<char>(file), {});
}

bool havePython()
{
	return std::system("python3 -c 'import zlib' >/dev/null 2>&1") == 0;
}

} // namespace

TEST(ZLibEngine, QualityPicksTheLevel)
{
	const struct
	{
		float quality;
		int level;
	} cases[] = {{0.5f, 4}, {2.0f, 9}, {-1.0f, Z_DEFAULT_COMPRESSION}, {0.0f, 0}, {1.0f, 9}, {0.99f, 8}};
	for (const auto& c : cases)
		EXPECT_EQ(ZLibCompressor::levelForQuality(c.quality), c.level) << c.quality;
}

TEST(ZLibEngine, RoundTripsAcrossBufferBoundaries)
{
	for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65536), std::size_t(300000)})
	{
		SCOPED_TRACE(size);
		const std::vector<uint8> data = sample(size);
		const std::vector<uint8> packed = compressed(data, 0.5f);
		EXPECT_EQ(decompressed(packed, 1000), data);
	}
	// An empty stream is a valid zlib stream.
	EXPECT_EQ(compressed({}, 0.5f).size(), 8u);
}

TEST(ZLibEngine, FlushMakesTheDataReadableSoFar)
{
	FMemoryStream out;
	ZLibCompressor compressor;
	ASSERT_TRUE(compressor.init(&out, 0.5f));
	const std::vector<uint8> data = sample(5000);
	ASSERT_TRUE(compressor.compress(data.data(), 5000));
	ASSERT_TRUE(compressor.flush());
	std::vector<uint8> part(out.getData(), out.getData() + out.getSize());
	EXPECT_EQ(decompressed(part), data);
	EXPECT_TRUE(compressor.finish());
}

TEST(ZLibEngine, TruncatedAndDamagedInput)
{
	const std::vector<uint8> data = sample(200000);
	std::vector<uint8> packed = compressed(data, 0.5f);
	std::vector<uint8> cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
	const std::vector<uint8> partial = decompressed(cut);
	ASSERT_FALSE(partial.empty());
	ASSERT_LT(partial.size(), data.size());
	EXPECT_TRUE(std::equal(partial.begin(), partial.end(), data.begin()));

	FMemoryStream empty;
	ZLibDecompressor decompressor;
	EXPECT_FALSE(decompressor.init(&empty));

	std::vector<uint8> garbage(100, 0x55);
	EXPECT_TRUE(decompressed(garbage).empty());
	EXPECT_FALSE(decompressor.canSeek(0, 0));
	EXPECT_EQ(decompressor.seek(0, 0), -1);
}

TEST(ZLibEngine, AFullOutputFailsTheCompressor)
{
	const std::vector<uint8> data = sample(400000);
	FullStream full(1000);
	ZLibCompressor compressor;
	ASSERT_TRUE(compressor.init(&full, 0.0f));
	bool ok = compressor.compress(data.data(), static_cast<int32>(data.size()));
	ok = compressor.finish() && ok;
	EXPECT_FALSE(ok);

	FullStream tight(5);
	ZLibCompressor small;
	ASSERT_TRUE(small.init(&tight, 0.5f));
	EXPECT_TRUE(small.compress("abc", 3));
	EXPECT_FALSE(small.finish());
}

TEST(ZLibEngine, PythonsZlibReadsOursAndWeReadTheirs)
{
	if (!havePython())
		GTEST_SKIP() << "python3 with zlib is not available";
	TempDir dir;
	const std::vector<uint8> data = sample(150000);
	writeFile(dir.path + "/plain", data);
	writeFile(dir.path + "/ours", compressed(data, 0.5f));
	writeFile(dir.path + "/ours-empty", compressed({}, 0.5f));
	const std::string script = "import zlib,sys; d=sys.argv[1]; "
	                           "p=open(d+'/plain','rb').read(); "
	                           "assert zlib.decompress(open(d+'/ours','rb').read())==p; "
	                           "assert zlib.decompress(open(d+'/ours-empty','rb').read())==b''; "
	                           "open(d+'/theirs','wb').write(zlib.compress(p,9))";
	ASSERT_EQ(std::system(("python3 -c \"" + script + "\" " + dir.path).c_str()), 0);
	EXPECT_EQ(decompressed(readFile(dir.path + "/theirs")), data);
}

TEST(ZLibEngine, IsRegisteredAsACompressionEngine)
{
	ASSERT_TRUE(ZLibEngine::registerEngine());
	FObject* made = FComponentRegistry::createObjectByID(ZLibEngine::classId());
	ASSERT_NE(made, nullptr);
	ASSERT_TRUE(made->isTypeOf("FCompressionEngine", true));
	auto* engine = static_cast<ZLibEngine*>(made);
	FUID id;
	engine->getClassId(id);
	EXPECT_TRUE(id == ZLibEngine::classId());
	EXPECT_EQ(engine->getEngineType(), 1);
	std::unique_ptr<ICompressor> compressor(engine->createCompressor());
	std::unique_ptr<IDecompressor> decompressor(engine->createDecompressor());
	EXPECT_TRUE(compressor && decompressor);
	made->release();
}
