#include "foundation/compression/ZLibEngine.h"
#include "foundation/stream/FCompressionStream.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morvellan;

namespace {

struct Registered
{
	Registered() { ZLib::ZLibEngine::registerEngine(); }
};

std::vector<uint8> bytesOf(FMemoryStream& stream)
{
	return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

std::vector<uint8> counting(std::size_t size)
{
	std::vector<uint8> data(size);
	for (std::size_t i = 0; i < size; ++i)
		data[i] = static_cast<uint8>(i * 7 + i / 300);
	return data;
}

// Packs data through a compression stream written to and released.
std::vector<uint8> pack(const std::vector<uint8>& data)
{
	auto* out = new FMemoryStream;
	auto* stream = new FCompressionStream(static_cast<IBStream*>(out), nullptr);
	EXPECT_TRUE(stream->openForWrite(0.5f));
	if (!data.empty())
	{
		EXPECT_EQ(stream->writeRaw(data.data(), static_cast<int64>(data.size())), static_cast<int64>(data.size()));
	}
	stream->release();
	std::vector<uint8> packed = bytesOf(*out);
	out->release();
	return packed;
}

class FullStream : public FMemoryStream
{
public:
	int64 writeRaw(const void*, int64) override { return 0; }
};

} // namespace

TEST(FCompressionStream, DefaultEngineAndEngineById)
{
	Registered registered;
	FCompressionEngine* engine = FCompressionStream::getDefaultEngine();
	ASSERT_NE(engine, nullptr);
	EXPECT_TRUE(FCompressionStream::hasClassId(engine, ZLib::ZLibEngine::classId()));
	engine->release();

	FMemoryStream base;
	FCompressionStream byId(static_cast<IBStream*>(&base), ZLib::ZLibEngine::classId());
	EXPECT_NE(byId.getEngine(), nullptr);
	FCompressionStream unknown(static_cast<IBStream*>(&base), FUID{1, 2, 3, 4});
	EXPECT_EQ(unknown.getEngine(), nullptr);
	EXPECT_FALSE(unknown.openForWrite(0.5f));
	int64 size = 0;
	EXPECT_EQ(unknown.getStreamSize(size), 4);
	EXPECT_EQ(unknown.setStreamSize(1), 3);
}

TEST(FCompressionStream, WritesOneZlibStreamAndReadsItBackWithSeeks)
{
	Registered registered;
	EXPECT_EQ(pack({}).size(), 8u);

	const std::vector<uint8> data = counting(100);
	std::vector<uint8> packed = pack(data);
	FMemoryStream in(packed.data(), static_cast<int64>(packed.size()));
	FCompressionStream stream(static_cast<IBStream*>(&in), nullptr);
	ASSERT_TRUE(stream.openForRead(100));
	int64 size = 0;
	EXPECT_EQ(stream.getStreamSize(size), 0);
	EXPECT_EQ(size, 100);
	EXPECT_EQ(stream.seek(10, 2), 90);
	uint8 byte = 0;
	ASSERT_EQ(stream.readRaw(&byte, 1), 1);
	EXPECT_EQ(byte, data[90]);
	EXPECT_EQ(stream.seek(5, 0), 5);
	ASSERT_EQ(stream.readRaw(&byte, 1), 1);
	EXPECT_EQ(byte, data[5]);
	EXPECT_EQ(stream.seek(4, 1), 10);
	EXPECT_EQ(stream.seek(0, 7), 10);
	EXPECT_EQ(stream.seek(500, 0), 100);
	EXPECT_EQ(stream.writeRaw(&byte, 1), 0);
}

TEST(FCompressionStream, OpenDecompressedHonoursTheSizeHint)
{
	Registered registered;
	const std::vector<uint8> data = counting(200000);
	std::vector<uint8> packed = pack(data);
	for (const int64 hint : {int64(200000), int64(0), int64(300000), int64(1000)})
	{
		SCOPED_TRACE(hint);
		FMemoryStream in(packed.data(), static_cast<int64>(packed.size()));
		auto* stream = new FCompressionStream(static_cast<IBStream*>(&in), nullptr);
		ASSERT_TRUE(stream->openForRead(hint));
		IBStream* plain = FCompressionStream::openDecompressed(static_cast<IBStream*>(stream));
		if (hint > 200000)
		{
			EXPECT_EQ(plain, nullptr);
		}
		else
		{
			ASSERT_NE(plain, nullptr);
			auto* memory = static_cast<FMemoryStream*>(FObject::objectFromUnknown(plain));
			ASSERT_EQ(memory->getSize(), hint);
			EXPECT_TRUE(std::equal(memory->getData(), memory->getData() + hint, data.begin()));
			EXPECT_EQ(memory->tell(), 0);
			plain->release();
		}
		stream->release();
	}

	FMemoryStream other;
	IBStream* same = FCompressionStream::openDecompressed(static_cast<IBStream*>(&other));
	EXPECT_EQ(same, static_cast<IBStream*>(&other));
	same->release();

	FMemoryStream in(packed.data(), static_cast<int64>(packed.size()));
	FCompressionStream stream(static_cast<IBStream*>(&in), nullptr);
	ASSERT_TRUE(stream.openForRead(50));
	FCompressionStream::DecompressedView view(static_cast<IBStream*>(&stream));
	ASSERT_NE(view.getStream(), nullptr);
	EXPECT_NE(view.getStream(), static_cast<IBStream*>(&stream));
	int32 got = 0;
	uint8 first[60];
	view.getStream()->read(first, 60, &got);
	EXPECT_EQ(got, 50);
}

TEST(FCompressionStream, WholeStreamHelpers)
{
	Registered registered;
	const std::vector<uint8> data = counting(300000);
	std::vector<uint8> source = data;
	FMemoryStream plain(source.data(), static_cast<int64>(source.size()));
	FMemoryStream packed;
	ASSERT_TRUE(FCompressionStream::compressStream(&plain, &packed, nullptr, nullptr, 0.5f));

	FMemoryStream unpacked;
	packed.rewind();
	ASSERT_TRUE(FCompressionStream::decompressStream(&packed, &unpacked, nullptr, nullptr, 0));
	EXPECT_EQ(bytesOf(unpacked), data);

	plain.rewind();
	FullStream full;
	EXPECT_FALSE(FCompressionStream::compressStream(&plain, &full, nullptr, nullptr, 0.5f));
	packed.rewind();
	FullStream fullTarget;
	EXPECT_FALSE(FCompressionStream::decompressStream(&packed, &fullTarget, nullptr, nullptr, 1000));

	FMemoryStream empty;
	EXPECT_FLOAT_EQ(FCompressionStream::estimateRatio(&empty, nullptr, 0.5f), 1.0f);
	std::vector<uint8> repeated(20000, 'a');
	FMemoryStream same(repeated.data(), static_cast<int64>(repeated.size()));
	EXPECT_LT(FCompressionStream::estimateRatio(&same, nullptr, 0.5f), 0.1f);
}
