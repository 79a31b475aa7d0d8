// Typed values in both byte orders, the string forms, arrays, size markers and the streamer over a
// byte-stream interface.
#include "foundation/base/io/FStreamer.h"

#include "foundation/base/io/IBStream.h"
#include "foundation/base/io/IBStreamer.h"
#include "foundation/base/io/StreamSizeMarker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Morvellan;

namespace {

// A streamer over a byte vector, for checking exact bytes.
class VectorStreamer : public FStreamer
{
public:
	explicit VectorStreamer(int16 order = kLittleEndian, std::vector<uint8> initial = {})
	: FStreamer(order), bytes(std::move(initial))
	{
	}

	int64 readRaw(void* buffer, int64 size) override
	{
		int64 n = std::clamp<int64>(static_cast<int64>(bytes.size()) - position, 0, size);
		if (n > 0)
			std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
		position += n;
		return n;
	}
	int64 writeRaw(const void* buffer, int64 size) override
	{
		if (bytes.size() < static_cast<size_t>(position + size))
			bytes.resize(static_cast<size_t>(position + size));
		std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(size));
		position += size;
		return size;
	}
	int64 seek(int64 to, int32 mode) override
	{
		position = mode == 0 ? to : mode == 1 ? position + to : static_cast<int64>(bytes.size()) + to;
		return position;
	}
	int64 tell() override { return position; }

	std::vector<uint8> bytes;
	int64 position = 0;
};

} // namespace

TEST(FStreamerTest, MultiByteValuesFollowTheByteOrder)
{
	struct Case
	{
		int16 order;
		std::vector<uint8> int32One;
		std::vector<uint8> boolTrue;
		std::vector<uint8> floatOne;
	};
	for (const Case& c : {Case{kLittleEndian, {1, 0, 0, 0}, {1, 0}, {0, 0, 0x80, 0x3F}},
	                      Case{kBigEndian, {0, 0, 0, 1}, {0, 1}, {0x3F, 0x80, 0, 0}}})
	{
		VectorStreamer out(c.order);
		ASSERT_TRUE(out.writeInt32(1));
		EXPECT_EQ(out.bytes, c.int32One);
		out.bytes.clear();
		out.position = 0;
		ASSERT_TRUE(out.writeBool(true));
		EXPECT_EQ(out.bytes, c.boolTrue);
		out.bytes.clear();
		out.position = 0;
		ASSERT_TRUE(out.writeFloat(1.0f));
		EXPECT_EQ(out.bytes, c.floatOne);

		VectorStreamer in(c.order);
		ASSERT_TRUE(in.writeInt64(-2));
		ASSERT_TRUE(in.writeDouble(0.25));
		ASSERT_TRUE(in.writeUInt16(0xBEEF));
		in.position = 0;
		int64 i64 = 0;
		double d = 0;
		uint16 u16 = 0;
		EXPECT_TRUE(in.readInt64(i64));
		EXPECT_TRUE(in.readDouble(d));
		EXPECT_TRUE(in.readUInt16(u16));
		EXPECT_EQ(i64, -2);
		EXPECT_EQ(d, 0.25);
		EXPECT_EQ(u16, 0xBEEF);
	}
}

TEST(FStreamerTest, ShortReadsGiveZeroAndFalse)
{
	VectorStreamer in(kBigEndian, {0, 2, 7});
	bool flag = false;
	EXPECT_TRUE(in.readBool(flag));
	EXPECT_TRUE(flag); // any value but 0
	int32 value = 99;
	EXPECT_FALSE(in.readInt32(value));
	EXPECT_EQ(value, 0);

	VectorStreamer empty;
	char8 c = 'x';
	EXPECT_FALSE(empty.readChar8(c));
	EXPECT_EQ(c, 'x'); // one-byte reads leave the value alone
}

TEST(FStreamerTest, ArrayReadStopsAtTheFirstShortElement)
{
	VectorStreamer in(kLittleEndian, {1, 0, 2, 0});
	int16 values[3] = {9, 9, 9};
	EXPECT_FALSE(in.readInt16Array(values, 3));
	EXPECT_EQ(values[0], 1);
	EXPECT_EQ(values[1], 2);
	EXPECT_EQ(values[2], 0);
	EXPECT_TRUE(in.readInt16Array(values, 0));

	VectorStreamer out(kBigEndian);
	const uint32 words[2] = {1, 0x01020304};
	ASSERT_TRUE(out.writeUInt32Array(words, 2));
	EXPECT_EQ(out.bytes, (std::vector<uint8>{0, 0, 0, 1, 1, 2, 3, 4}));
}

TEST(FStreamerTest, LengthPrefixedEightBitText)
{
	VectorStreamer out;
	ASSERT_TRUE(out.writeStr8("ab"));
	EXPECT_EQ(out.bytes, (std::vector<uint8>{3, 0, 0, 0, 'a', 'b', 0}));
	EXPECT_EQ(FStreamer::getStr8Size("ab"), 7);
	EXPECT_EQ(FStreamer::getStr8Size(nullptr), 4);

	out.position = 0;
	char8* text = out.readString8Alloc();
	ASSERT_NE(text, nullptr);
	EXPECT_STREQ(text, "ab");
	std::free(text);
}

TEST(FStreamerTest, ReadString8AllocBoundsTheLength)
{
	struct Case
	{
		int32 length;
		bool accepted;
	};
	for (const Case& c : {Case{0, false}, Case{262145, false}, Case{-1, false}, Case{262144, true}})
	{
		VectorStreamer in;
		in.writeInt32(c.length);
		if (c.length > 0)
			in.bytes.resize(in.bytes.size() + static_cast<size_t>(std::min(c.length, 262144)), 'z');
		in.position = 0;
		char8* text = in.readString8Alloc();
		EXPECT_EQ(text != nullptr, c.accepted) << c.length;
		if (text)
		{
			EXPECT_EQ(std::strlen(text), 262143u); // the last byte always terminates
			std::free(text);
		}
	}
	VectorStreamer truncated(kLittleEndian, {5, 0, 0, 0, 'a'});
	EXPECT_EQ(truncated.readString8Alloc(), nullptr);
}

TEST(FStreamerTest, ReadStringTerminated8LineEnds)
{
	struct Case
	{
		std::vector<uint8> bytes;
		int32 size;
		const char8* text;
		int32 result;
		int64 consumed;
	};
	const Case cases[] = {
	    {{'a', 'b', '\r', '\n', 'z'}, 16, "ab", 2, 4},
	    {{'a', 'b', 'c'}, 2, "a", 1, 2},
	    {{'x', 0, 'y'}, 16, "x", 1, 2},
	    {{'q', 'r'}, 16, "qr", 2, 2},
	    {{'\n'}, 16, "", 0, 1},
	};
	for (const Case& c : cases)
	{
		VectorStreamer in(kLittleEndian, c.bytes);
		char8 buffer[16];
		EXPECT_EQ(in.readStringTerminated8(buffer, c.size), c.result) << c.text;
		EXPECT_STREQ(buffer, c.text);
		EXPECT_EQ(in.position, c.consumed) << c.text;
	}
}

TEST(FStreamerTest, Utf8TextsWithAndWithoutTheMark)
{
	VectorStreamer out;
	ASSERT_TRUE(out.writeStringUtf8(u"\u00E9"));
	EXPECT_EQ(out.bytes, (std::vector<uint8>{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0}));
	VectorStreamer ascii;
	ASSERT_TRUE(ascii.writeStringUtf8(u"ab"));
	EXPECT_EQ(ascii.bytes, (std::vector<uint8>{'a', 'b', 0}));

	char16 buffer[8];
	out.position = 0;
	EXPECT_EQ(out.readStringUtf8(buffer, 8), 1);
	EXPECT_EQ(buffer[0], u'\u00E9');
	ascii.position = 0;
	EXPECT_EQ(ascii.readStringUtf8(buffer, 2), 1); // room for one unit and the terminator
	EXPECT_EQ(buffer[0], u'a');
}

TEST(FStreamerTest, Utf8ReadWithoutTerminatorIsBounded)
{
	VectorStreamer in(kLittleEndian, std::vector<uint8>(300000, 'a'));
	char16 buffer[4] = {u'x'};
	EXPECT_EQ(in.readStringUtf8(buffer, 4), 0);
	EXPECT_EQ(buffer[0], 0);
	EXPECT_LE(in.position, FStreamer::kMaxString8Length);
}

TEST(FStreamerTest, SizeMarkerSkipsWhatTheReaderLeft)
{
	VectorStreamer stream;
	StreamSizeMarker writer(stream);
	writer.beginWrite();
	const uint8 data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
	stream.writeRaw(data, 10);
	EXPECT_EQ(writer.endWrite(), 10);
	EXPECT_EQ(stream.position, 14);
	stream.writeInt8(42);

	stream.position = 0;
	StreamSizeMarker reader(stream);
	EXPECT_EQ(reader.beginRead(), 10);
	int16 partial = 0;
	stream.readInt16(partial);
	EXPECT_EQ(reader.endRead(), 14);
	int8 next = 0;
	ASSERT_TRUE(stream.readInt8(next));
	EXPECT_EQ(next, 42);

	StreamSizeMarker unused(stream);
	EXPECT_EQ(unused.endWrite(), 0);
	EXPECT_EQ(unused.endRead(), 0);
}

TEST(FStreamerTest, SkipAndPad)
{
	VectorStreamer stream;
	ASSERT_TRUE(stream.pad(3));
	EXPECT_EQ(stream.bytes, (std::vector<uint8>{0, 0, 0}));
	stream.position = 1;
	EXPECT_TRUE(stream.skip(2));
	EXPECT_FALSE(stream.skip(1));
}

namespace {

// A byte stream that answers without touching any out value.
class SilentStream : public IBStream
{
public:
	tresult queryInterface(const TUID, void**) override { return resultNoInterface; }
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	tresult read(void*, int32 n, int32*) override
	{
		lastCount = n;
		return resultOk;
	}
	tresult write(const void*, int32 n, int32*) override
	{
		lastCount = n;
		return resultOk;
	}
	tresult seek(int64, int32, int64*) override { return resultOk; }
	tresult tell(int64*) override { return resultOk; }

	int32 lastCount = -1;
};

} // namespace

TEST(FStreamerTest, StreamerOverInterfaceTakesDefaultsForUnsetResults)
{
	SilentStream stream;
	IBStreamer streamer(&stream, kBigEndian);
	char8 buffer[4];
	EXPECT_EQ(streamer.readRaw(buffer, 4), 0);
	EXPECT_EQ(stream.lastCount, 4);
	EXPECT_EQ(streamer.writeRaw(buffer, 3), 0);
	EXPECT_EQ(streamer.seek(5, 0), -1);
	EXPECT_EQ(streamer.tell(), 0);
	EXPECT_FALSE(streamer.writeInt32(1));
}
