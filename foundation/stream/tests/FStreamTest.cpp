// The stream base: its byte-stream interface, typed values in the stream's byte order, lines,
// UTF-16 text, copying and content comparison.
#include "foundation/stream/FStream.h"

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/io/IBStreamer.h"
#include "foundation/base/io/StreamSizeMarker.h"
#include "foundation/stream/FBufferStream.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morvellan;

namespace {

std::vector<uint8> bytesOf(const FMemoryStream& stream)
{
	return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

FMemoryStream* streamOf(const std::string& text)
{
	auto* stream = new FMemoryStream;
	stream->writeRaw(text.data(), static_cast<int64>(text.size()));
	stream->rewind();
	return stream;
}

std::string lineText(const Buffer& line)
{
	return std::string(reinterpret_cast<const char*>(line.getData()), line.getFillSize());
}

} // namespace

TEST(FStreamTest, BigEndianStreamSwapsTypedValues)
{
	FMemoryStream stream;
	stream.setByteOrder(kBigEndian);
	ASSERT_TRUE(stream.writeInt32(0x01020304));
	EXPECT_EQ(bytesOf(stream), (std::vector<uint8>{1, 2, 3, 4}));
	stream.rewind();
	int32 value = 0;
	ASSERT_TRUE(stream.readInt32(value));
	EXPECT_EQ(value, 0x01020304);

	FMemoryStream little;
	ASSERT_TRUE(little.writeInt32(0x01020304));
	EXPECT_EQ(bytesOf(little), (std::vector<uint8>{4, 3, 2, 1}));
}

TEST(FStreamTest, InterfaceReadAndWriteLeaveCountsAloneOnFailure)
{
	FMemoryStream stream;
	IBStream* face = &stream;
	int32 count = 77;
	char8 buffer[4];
	EXPECT_EQ(face->read(buffer, 4, &count), resultFalse);
	EXPECT_EQ(count, 77);
	EXPECT_EQ(face->write("abc", 3, &count), resultOk);
	EXPECT_EQ(count, 3);
	EXPECT_EQ(face->read(buffer, 4, &count), resultFalse); // at the end
	EXPECT_EQ(count, 3);

	uint8 foreign[2];
	FMemoryStream full(foreign, 2);
	IBStream* fullFace = &full;
	count = 5;
	EXPECT_EQ(fullFace->write("xyz", 3, &count), resultFalse);
	EXPECT_EQ(count, 5);
}

TEST(FStreamTest, InterfaceSeekNormalisesModesAndTellNeedsAnAddress)
{
	FMemoryStream* stream = streamOf("0123456789");
	IBStream* face = stream;
	int64 position = -5;
	stream->seek(4, 0);
	EXPECT_EQ(face->seek(2, 7, &position), resultOk); // unknown mode: from the start
	EXPECT_EQ(position, 2);
	EXPECT_EQ(face->seek(-3, 2, &position), resultOk);
	EXPECT_EQ(position, 7);
	EXPECT_EQ(face->seek(1, 1, nullptr), resultOk);
	EXPECT_EQ(face->tell(&position), resultOk);
	EXPECT_EQ(position, 8);
	EXPECT_EQ(face->tell(nullptr), resultInvalidArgument);
	EXPECT_EQ(face->seek(-20, 1, &position), resultFalse);
	EXPECT_EQ(position, -12);
	stream->release();
}

TEST(FStreamTest, InterfaceQueryAnswersTheByteStreamFace)
{
	auto* stream = new FMemoryStream;
	void* face = nullptr;
	ASSERT_EQ(stream->queryInterface(IBStream::iid.toTUID(), &face), resultOk);
	EXPECT_EQ(face, static_cast<IBStream*>(stream));
	EXPECT_EQ(FObject::objectFromUnknown(static_cast<IBStream*>(face)), static_cast<FObject*>(stream));
	static_cast<IBStream*>(face)->release();
	EXPECT_TRUE(stream->isTypeOf("FStream", true));
	EXPECT_TRUE(stream->isTypeOf("CmObject", true));
	EXPECT_FALSE(stream->isTypeOf("FStream", false));
	EXPECT_EQ(stream->release(), 0u);
}

TEST(FStreamTest, ReadLineSwallowsRunsOfLineBreaks)
{
	FMemoryStream* stream = streamOf("a\r\n\r\nb");
	Buffer line;
	ASSERT_TRUE(stream->readLine(line, false));
	EXPECT_EQ(lineText(line), "a");
	EXPECT_EQ(line.getData()[line.getFillSize()], 0);
	ASSERT_TRUE(stream->readLine(line, false));
	EXPECT_EQ(lineText(line), "b");
	EXPECT_FALSE(stream->readLine(line, false));
	stream->release();
}

TEST(FStreamTest, ReadLineTrimsBlanksAndTabsOnlyAtTheEnds)
{
	for (bool trim : {true, false})
	{
		FMemoryStream* stream = streamOf("  x y\t \nz");
		Buffer line;
		ASSERT_TRUE(stream->readLine(line, trim));
		EXPECT_EQ(lineText(line), trim ? "x y" : "  x y\t ");
		EXPECT_EQ(stream->tell(), 8);
		stream->release();
	}
}

TEST(FStreamTest, ReadLineOnEmptyInputs)
{
	FMemoryStream empty;
	Buffer line;
	EXPECT_FALSE(empty.readLine(line, false));

	FMemoryStream* single = streamOf("\n");
	ASSERT_TRUE(single->readLine(line, false));
	EXPECT_EQ(line.getFillSize(), 0u);
	EXPECT_EQ(single->tell(), 1);
	single->release();
}

TEST(FStreamTest, WriteText16KeepsMachineOrder)
{
	FMemoryStream stream;
	stream.setByteOrder(kBigEndian);
	ASSERT_TRUE(stream.writeText16(u"AB", false));
	EXPECT_EQ(bytesOf(stream), (std::vector<uint8>{'A', 0, 'B', 0}));
	ASSERT_TRUE(stream.writeText16(u"AB", true));
	EXPECT_EQ(stream.getSize(), 4 + 6);
}

TEST(FStreamTest, IsEqualContentRewindsAndComparesEverything)
{
	FMemoryStream emptyA, emptyB;
	EXPECT_TRUE(FStream::isEqualContent(emptyA, emptyB));

	std::string big(3000, 'q');
	FMemoryStream* a = streamOf(big + "ab");
	FMemoryStream* b = streamOf(big + "abc");
	FMemoryStream* c = streamOf(big + "ab");
	a->seek(5, 0);
	EXPECT_FALSE(FStream::isEqualContent(*a, *b));
	EXPECT_TRUE(FStream::isEqualContent(*a, *c));
	a->release();
	b->release();
	c->release();
}

TEST(FStreamTest, CopiesThroughTheChunkedPath)
{
	std::string text(2500, 'k');
	text += "tail";
	FMemoryStream* source = streamOf(text);
	Buffer sink;
	FBufferStream target(&sink);
	source->seek(100, 0);
	ASSERT_TRUE(source->copyTo(target)); // from the start whatever the position
	EXPECT_EQ(sink.getFillSize(), text.size());

	FMemoryStream copy;
	target.rewind();
	ASSERT_TRUE(copy.copyFrom(target, 2000));
	EXPECT_EQ(copy.getSize(), 2000);
	EXPECT_FALSE(copy.copyFrom(target, 9000)); // the source runs short

	FMemoryStream partial;
	source->seek(2500, 0);
	ASSERT_TRUE(source->copyToMemoryStream(partial, 4));
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(partial.getData()), 4), "tail");
	source->release();
}

namespace {

// Stands for the file type record, which lives with the paths.
class TypeRecord : public CmObject
{
public:
	TypeRecord* clone() const override { return new TypeRecord(*this); }
	int32 code = 0;
};

} // namespace

TEST(FStreamTest, CopiesCarryTheFileTypeAndByteOrder)
{
	FMemoryStream stream;
	EXPECT_FALSE(stream.hasFileType());
	TypeRecord type;
	type.code = 42;
	stream.setFileType(type);
	stream.setByteOrder(kBigEndian);
	FMemoryStream* copy = stream.clone();
	EXPECT_EQ(copy->getFileType<TypeRecord>().code, 42);
	EXPECT_NE(&copy->getFileType<TypeRecord>(), &stream.getFileType<TypeRecord>());
	EXPECT_EQ(copy->getByteOrder(), kBigEndian);
	copy->release();
}

TEST(FStreamTest, StreamerOverTheInterfaceFaceSkipsUnreadBlocks)
{
	FMemoryStream stream;
	IBStreamer streamer(&stream, kBigEndian);
	StreamSizeMarker writer(streamer);
	writer.beginWrite();
	ASSERT_TRUE(streamer.writeInt32(1));
	ASSERT_TRUE(streamer.writeBool(true));
	EXPECT_EQ(writer.endWrite(), 6);
	ASSERT_TRUE(streamer.writeInt16(-7));
	EXPECT_EQ(bytesOf(stream), (std::vector<uint8>{0, 0, 0, 6, 0, 0, 0, 1, 0, 1, 0xFF, 0xF9}));

	stream.rewind();
	StreamSizeMarker reader(streamer);
	EXPECT_EQ(reader.beginRead(), 6);
	int32 first = 0;
	ASSERT_TRUE(streamer.readInt32(first));
	EXPECT_EQ(first, 1);
	EXPECT_EQ(reader.endRead(), 10);
	int16 after = 0;
	ASSERT_TRUE(streamer.readInt16(after));
	EXPECT_EQ(after, -7);
}
