// Memory streams: growth in 4096-byte steps, seeking past the ends, foreign buffers, the binary
// form, creation by the factory; and the thin stream over a byte buffer.
#include "foundation/stream/FMemoryStream.h"

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/stream/FBufferStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Morvellan;

TEST(FMemoryStreamTest, GrowsInWholePages)
{
	FMemoryStream stream;
	ASSERT_EQ(stream.writeRaw("x", 1), 1);
	EXPECT_EQ(stream.getCapacity(), 4096);
	EXPECT_EQ(stream.getSize(), 1);
	EXPECT_EQ(stream.tell(), 1);
	std::vector<uint8> page(4096, 1);
	ASSERT_EQ(stream.writeRaw(page.data(), 4096), 4096);
	EXPECT_EQ(stream.getCapacity(), 8192);

	stream.setSize(4097);
	EXPECT_EQ(stream.getCapacity(), 8192); // sizes never shrink the capacity
	stream.rewind();
	ASSERT_TRUE(stream.truncateAtPosition());
	EXPECT_EQ(stream.getSize(), 0);
	EXPECT_EQ(stream.getData(), nullptr);
}

TEST(FMemoryStreamTest, SeeksPastTheEnds)
{
	FMemoryStream stream;
	stream.writeRaw("abcd", 4);
	EXPECT_EQ(stream.seek(10, 0), 10);
	char8 buffer[2];
	EXPECT_EQ(stream.readRaw(buffer, 2), 0);
	EXPECT_EQ(stream.tell(), 4);

	std::vector<uint8> ten(10, 0);
	FMemoryStream tenBytes;
	tenBytes.writeRaw(ten.data(), 10);
	EXPECT_EQ(tenBytes.seek(5, 2), 10);
	EXPECT_EQ(tenBytes.seek(-3, 2), 7);
	EXPECT_EQ(tenBytes.seek(1, 9), 7);
	EXPECT_EQ(tenBytes.seek(-9, 1), -2);
	EXPECT_EQ(tenBytes.readRaw(buffer, 1), 0);
	EXPECT_EQ(tenBytes.writeRaw("z", 1), 0);
}

TEST(FMemoryStreamTest, GapAfterSeekPastTheEndReadsAsZeros)
{
	FMemoryStream stream;
	stream.writeRaw("ab", 2);
	stream.clear();
	stream.seek(3, 0);
	stream.writeRaw("c", 1);
	EXPECT_EQ(stream.getSize(), 4);
	EXPECT_EQ(stream.getData()[1], 0);
	EXPECT_EQ(stream.getData()[2], 0);
}

TEST(FMemoryStreamTest, ForeignBufferNeverGrows)
{
	uint8 foreign[8] = {};
	FMemoryStream stream(foreign, 8);
	EXPECT_FALSE(stream.ownsMemory());
	EXPECT_EQ(stream.writeRaw("12345678", 8), 8);
	EXPECT_EQ(foreign[7], '8');
	EXPECT_TRUE(stream.isOk());
	EXPECT_EQ(stream.writeRaw("9", 1), 0);
	EXPECT_FALSE(stream.isOk());
	stream.rewind();
	EXPECT_EQ(stream.writeRaw("a", 1), 0); // failed for good
	EXPECT_EQ(stream.setStreamSize(100), resultInternalError);
	EXPECT_FALSE(stream.compact());
}

TEST(FMemoryStreamTest, DetachHandsOverTheMemory)
{
	FMemoryStream stream;
	stream.writeRaw("abc", 3);
	void* data = stream.detachData();
	ASSERT_NE(data, nullptr);
	std::free(data);
	EXPECT_EQ(stream.getSize(), 0);
	ASSERT_EQ(stream.writeRaw("xyz", 3), 3);
	EXPECT_EQ(stream.getCapacity(), 4096);
	EXPECT_TRUE(stream.ownsMemory());
}

TEST(FMemoryStreamTest, BinaryFormRoundTrips)
{
	FMemoryStream archive;
	archive.setByteOrder(kBigEndian);
	FMemoryStream empty;
	ASSERT_TRUE(empty.writeBinaryTo(archive));
	EXPECT_EQ(archive.getSize(), 4);
	FMemoryStream content;
	content.writeRaw("hello", 5);
	ASSERT_TRUE(content.writeBinaryTo(archive));
	EXPECT_EQ(archive.getData()[7], 5); // big-endian length

	archive.rewind();
	FMemoryStream readEmpty, readContent;
	EXPECT_TRUE(readEmpty.readBinaryFrom(archive));
	EXPECT_EQ(readEmpty.getSize(), 0);
	ASSERT_TRUE(readContent.readBinaryFrom(archive));
	EXPECT_EQ(readContent.getSize(), 5);
	EXPECT_EQ(readContent.tell(), 0);
	EXPECT_TRUE(FStream::isEqualContent(readContent, content));

	// A length beyond what the archive holds takes no memory and fails.
	FMemoryStream lying;
	lying.writeInt32(0x7FFFFFF0);
	lying.writeRaw("abc", 3);
	lying.rewind();
	FMemoryStream target;
	EXPECT_FALSE(target.readBinaryFrom(lying));
	EXPECT_EQ(target.getCapacity(), 0);
}

TEST(FMemoryStreamTest, CopyFromAnotherMemoryStreamMovesItsPosition)
{
	FMemoryStream source;
	source.writeRaw("0123456789", 10);
	source.seek(6, 0);
	FMemoryStream target;
	EXPECT_FALSE(target.copyFrom(source, 8)); // only 4 left
	EXPECT_EQ(source.tell(), 10);
	EXPECT_EQ(target.getSize(), 8);
	EXPECT_EQ(target.getData()[0], '6');
}

TEST(FMemoryStreamTest, FactoryMakesMemoryStreamsByNameAndInterfaceId)
{
	ClassFactory* factory = ClassFactory::instance(true);
	ASSERT_NE(factory, nullptr);
	FUnknown* byName = factory->createInstance("FMemoryStream");
	ASSERT_NE(byName, nullptr);
	FObject* object = FObject::objectFromUnknown(byName);
	ASSERT_NE(object, nullptr);
	EXPECT_TRUE(object->isA("FMemoryStream"));
	byName->release();

	FUnknown* byId = factory->createInstance(IMemoryStream::iid);
	ASSERT_NE(byId, nullptr);
	void* face = nullptr;
	ASSERT_EQ(byId->queryInterface(ISizeableStream::iid.toTUID(), &face), resultOk);
	int64 size = -1;
	EXPECT_EQ(static_cast<ISizeableStream*>(face)->getStreamSize(size), resultOk);
	EXPECT_EQ(size, 0);
	static_cast<ISizeableStream*>(face)->release();
	EXPECT_EQ(byId->release(), 0u);
}

TEST(FMemoryStreamTest, CopyAndMoveAssignment)
{
	FMemoryStream source;
	source.setByteOrder(kBigEndian);
	source.writeRaw("abc", 3);
	FMemoryStream copy;
	copy = source;
	EXPECT_EQ(copy.getSize(), 3);
	EXPECT_EQ(copy.tell(), 3);
	EXPECT_EQ(copy.getByteOrder(), kBigEndian);
	EXPECT_NE(copy.getData(), source.getData());

	uint8* data = source.getData();
	FMemoryStream moved;
	moved = std::move(source);
	EXPECT_EQ(moved.getData(), data);
	EXPECT_EQ(source.getData(), nullptr);
	EXPECT_EQ(source.tell(), 0);
}

TEST(FBufferStreamTest, FillSizeIsThePosition)
{
	Buffer buffer(16);
	buffer.setFillSize(16);
	FBufferStream stream(&buffer);
	char8 out[4];
	EXPECT_EQ(stream.readRaw(out, 4), 0);
	EXPECT_EQ(stream.tell(), 0);

	EXPECT_EQ(stream.seek(4, 2), 12);
	EXPECT_EQ(stream.readRaw(out, 8), 4);
	EXPECT_EQ(stream.seek(100, 0), 100); // grows to hold the position
	EXPECT_GE(buffer.getSize(), 100u);
	EXPECT_EQ(stream.seek(-200, 1), 100); // refused
	EXPECT_EQ(stream.writeRaw("ab", 2), 2);
	EXPECT_EQ(buffer.getFillSize(), 102u);
	stream.rewind();
	EXPECT_EQ(buffer.getFillSize(), 0u);
}
