// The binary object archive: exact bytes of class and object records, back-references, skipping
// what cannot be read, error codes, offsets relative to the archive's start, and an outside decoder.
#include "foundation/path/FNewArchive.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/text/CmString.h"
#include "foundation/path/tests/ArchiveTestSupport.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Morvellan;
using namespace ArchiveTest;

namespace ArchiveTest {

MORV_DEFINE_CLASS_RECORD(ArchP, CmObject, 3)
MORV_DEFINE_CLASS_RECORD(ArchC, ArchP, 7)
MORV_DEFINE_CLASS_RECORD(ArchShortReader, CmObject, 0)
MORV_DEFINE_CLASS_RECORD(ArchGhost, CmObject, 1)

} // namespace ArchiveTest

namespace {

std::vector<uint8> contents(FMemoryStream& stream)
{
	return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

ArchC* makeC(int32 value)
{
	auto* c = new ArchC;
	c->value = value;
	return c;
}

// While alive, the reader's class factory does not know ArchGhost.
class GhostUnregistered
{
public:
	GhostUnregistered() { ClassFactory::instance()->unregisterClass(&ArchGhost::metaClassRecord); }
	~GhostUnregistered() { ClassFactory::instance()->registerClass(&ArchGhost::metaClassRecord); }
};

// Writes the worked example: A of class C (parent P, grandparent the root class), A again, then B.
void writeExample(FMemoryStream& stream, bool wide, ArchC* a, ArchC* b)
{
	FNewArchive archive(&stream, FArchive::kModeWrite, nullptr, wide);
	ASSERT_TRUE(archive.writeObject(a));
	ASSERT_TRUE(archive.writeObject(a));
	ASSERT_TRUE(archive.writeObject(b));
	EXPECT_EQ(archive.checkError(), 0);
}

} // namespace

TEST(FNewArchiveTest, WorkedExampleIsReproducedByteForByte)
{
	ArchC* a = makeC(0x11223344);
	ArchC* b = makeC(0x55667788);
	FMemoryStream stream;
	writeExample(stream, false, a, b);

	Bytes expected;
	expected.i32(-2).name("ArchP").i16(3);         // offset 0
	expected.i32(-2).name("CmObject").i16(0);      // offset 16
	size_t classOffset = expected.size();          // 35: C's -1 word
	expected.i32(-1).name("ArchC").i16(7);
	size_t sizeOfA = expected.size();              // 51: A's size word
	expected.u32(4).i32(0x11223344);
	expected.i32(static_cast<int32>(sizeOfA));     // A again
	expected.u32(0x80000000u | static_cast<uint32>(classOffset)).u32(4).i32(0x55667788);
	EXPECT_EQ(classOffset, 35u);
	EXPECT_EQ(sizeOfA, 51u);
	EXPECT_EQ(contents(stream), expected.bytes);
	a->release();
	b->release();
}

TEST(FNewArchiveTest, WideOffsetsUse64BitWordsAndSizes)
{
	ArchC* a = makeC(1);
	ArchC* b = makeC(2);
	FMemoryStream stream;
	writeExample(stream, true, a, b);

	Bytes expected;
	expected.i64(-2).name("ArchP").i16(3);
	expected.i64(-2).name("CmObject").i16(0);
	size_t classOffset = expected.size();
	expected.i64(-1).name("ArchC").i16(7);
	size_t sizeOfA = expected.size();
	expected.i64(4).i32(1);
	expected.i64(static_cast<int64>(sizeOfA));
	expected.i64(static_cast<int64>(0x8000000000000000ull | classOffset)).i64(4).i32(2);
	EXPECT_EQ(contents(stream), expected.bytes);

	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead, nullptr, true);
	CmObject* objects[3] = {reader.readObject("ArchC"), reader.readObject("ArchC"), reader.readObject("ArchC")};
	ASSERT_NE(objects[0], nullptr);
	EXPECT_EQ(objects[0], objects[1]);
	ASSERT_NE(objects[2], nullptr);
	EXPECT_EQ(static_cast<ArchC*>(objects[2])->value, 2);
	for (CmObject* o : objects)
		o->release();
	a->release();
	b->release();
}

TEST(FNewArchiveTest, SharedObjectsComeBackOnceWithAReferenceForEachRead)
{
	ArchC* a = makeC(42);
	ArchC* b = makeC(43);
	FMemoryStream stream;
	writeExample(stream, false, a, b);

	stream.rewind();
	CmObject* first = nullptr;
	CmObject* second = nullptr;
	CmObject* third = nullptr;
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		first = reader.readObject("CmObject");
		second = reader.readObject("CmObject");
		third = reader.readObject("ArchP");
		EXPECT_EQ(reader.checkError(), 0);
		EXPECT_EQ(reader.getClassVersion("ArchC"), 7);
		EXPECT_EQ(reader.getClassVersion("ArchP"), 3);
	}
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first, second);
	EXPECT_EQ(static_cast<ArchC*>(first)->value, 42);
	ASSERT_NE(third, nullptr);
	EXPECT_NE(third, first);
	EXPECT_EQ(static_cast<ArchC*>(third)->value, 43);
	// The archive released its own reference: the two reads hold the remaining two.
	EXPECT_EQ(first->addRef(), 3u);
	first->release();
	first->release();
	second->release();
	third->release();
	a->release();
	b->release();
}

TEST(FNewArchiveTest, UnsharedWritesStoreTheObjectTwice)
{
	ArchC* a = makeC(9);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(a, false));
		ASSERT_TRUE(writer.writeObject(a, false));
		ASSERT_TRUE(writer.writeObject(nullptr));
	}
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	CmObject* x = reader.readObject("ArchC");
	CmObject* y = reader.readObject("ArchC");
	ASSERT_NE(x, nullptr);
	ASSERT_NE(y, nullptr);
	EXPECT_NE(x, y);
	EXPECT_EQ(static_cast<ArchC*>(y)->value, 9);
	EXPECT_EQ(reader.readObject(nullptr), nullptr);
	EXPECT_EQ(reader.checkError(), 0);
	x->release();
	y->release();
	a->release();
}

TEST(FNewArchiveTest, AnUnknownClassIsSkippedAndTheNextObjectLoads)
{
	auto* ghost = new ArchGhost;
	auto* ghost2 = new ArchGhost;
	ArchC* c = makeC(77);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(ghost));
		ASSERT_TRUE(writer.writeObject(ghost2)); // through a class back-reference
		ASSERT_TRUE(writer.writeObject(c));
	}
	stream.rewind();
	GhostUnregistered unknown;
	HookRecorder hook;
	FNewArchive reader(&stream, FArchive::kModeRead, &hook);
	EXPECT_EQ(reader.readObject("CmObject"), nullptr);
	EXPECT_EQ(reader.checkError(), kErrorUnknownClass);
	EXPECT_EQ(reader.readObject("CmObject"), nullptr);
	EXPECT_EQ(reader.checkError(), kErrorUnknownClass);
	CmObject* next = reader.readObject("CmObject");
	ASSERT_NE(next, nullptr);
	EXPECT_EQ(static_cast<ArchC*>(next)->value, 77);
	EXPECT_EQ(reader.checkError(), 0);
	ASSERT_GE(hook.calls.size(), 2u);
	EXPECT_EQ(hook.calls[0], std::make_pair(int32(kErrorUnknownClass), std::string("ArchGhost")));
	EXPECT_EQ(hook.calls[1], std::make_pair(int32(kErrorUnknownClass), std::string("ArchGhost")));
	EXPECT_EQ(reader.getErrorList(), std::vector<int32>{kErrorUnknownClass});
	next->release();
	c->release();
	ghost->release();
	ghost2->release();
}

TEST(FNewArchiveTest, ClassRecordsInsideSkippedDataAreReadWhereTheyLie)
{
	// The only full record of C sits inside the data of an object the reader cannot make.
	auto* ghost = new ArchGhost;
	ghost->inner = makeC(5);
	ArchC* outer = makeC(6);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(ghost));
		ASSERT_TRUE(writer.writeObject(outer));
	}
	stream.rewind();
	GhostUnregistered unknown;
	FNewArchive reader(&stream, FArchive::kModeRead);
	EXPECT_EQ(reader.readObject(nullptr), nullptr);
	CmObject* read = reader.readObject("ArchC");
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(static_cast<ArchC*>(read)->value, 6);
	read->release();
	outer->release();
	ghost->inner->release();
	ghost->release();
}

TEST(FNewArchiveTest, AClassKnownOnlyAsAncestorServesALaterObject)
{
	ArchC* c = makeC(1);
	auto* p = new ArchP;
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(c));
		ASSERT_TRUE(writer.writeObject(p));
	}
	// P's object refers back to P's ancestor record at offset 0.
	EXPECT_EQ(stream.getData()[stream.getSize() - 8], 0x00);
	EXPECT_EQ(stream.getData()[stream.getSize() - 5], 0x80);
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	CmObject* first = reader.readObject(nullptr);
	CmObject* second = reader.readObject(nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_STREQ(second->className(), "ArchP");
	first->release();
	second->release();
	c->release();
	p->release();
}

TEST(FNewArchiveTest, WrongExpectedClassSkipsTheObjectByItsSize)
{
	ArchC* c = makeC(3);
	auto* text = new CmString(u"after", -1);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(c));
		ASSERT_TRUE(writer.writeObject(text));
	}
	stream.rewind();
	HookRecorder hook;
	FNewArchive reader(&stream, FArchive::kModeRead, &hook);
	EXPECT_EQ(reader.readObject("CmString"), nullptr);
	ASSERT_EQ(hook.calls.size(), 1u);
	EXPECT_EQ(hook.calls[0], std::make_pair(int32(kErrorObjectSkipped), std::string("ArchC")));
	CmObject* read = reader.readObject("CmString");
	ASSERT_NE(read, nullptr);
	auto* back = static_cast<CmString*>(read);
	EXPECT_TRUE(back->isWide());
	EXPECT_TRUE(back->isEqual(text));
	read->release();
	text->release();
	c->release();
}

TEST(FNewArchiveTest, AReaderThatReadsLessIsFollowedCorrectly)
{
	auto* shortReader = new ArchShortReader;
	ArchC* c = makeC(11);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(shortReader));
		ASSERT_TRUE(writer.writeObject(c));
	}
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	CmObject* first = reader.readObject(nullptr);
	CmObject* second = reader.readObject("ArchC");
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(static_cast<ArchC*>(second)->value, 11);
	first->release();
	second->release();
	shortReader->release();
	c->release();
}

TEST(FNewArchiveTest, OffsetsAreRelativeToWhereTheArchiveBegan)
{
	ArchC* a = makeC(21);
	ArchC* b = makeC(22);
	FMemoryStream stream;
	stream.writeRaw("junk!", 5);
	writeExample(stream, false, a, b);
	// A's second write stores the offset of its size word from the archive's start, 51.
	int32 reference = 0;
	std::memcpy(&reference, stream.getData() + 5 + 55 + 4, 4);
	EXPECT_EQ(reference, 51);

	stream.seek(5, 0);
	FNewArchive reader(&stream, FArchive::kModeRead);
	CmObject* x = reader.readObject("ArchC");
	CmObject* y = reader.readObject("ArchC");
	CmObject* z = reader.readObject("ArchC");
	EXPECT_EQ(x, y);
	ASSERT_NE(z, nullptr);
	EXPECT_EQ(static_cast<ArchC*>(z)->value, 22);
	x->release();
	y->release();
	z->release();
	a->release();
	b->release();
}

TEST(FNewArchiveTest, NarrowArchiveRefusesOffsetsBeyond31Bits)
{
	// Offsets count from the archive's start, so the archive begins at 0 and the data runs past 2 GiB.
	PositionOnlyStream stream;
	ArchC* c = makeC(1);
	HookRecorder hook;
	FNewArchive writer(&stream, FArchive::kModeWrite, &hook);
	stream.seek(0x80000000ll, 0);
	EXPECT_FALSE(writer.writeObject(c));
	EXPECT_EQ(writer.checkError(), kErrorOutOfBoundObjectID);
	// A writing archive keeps its error: every later write fails too.
	EXPECT_FALSE(writer.writeObject(nullptr));

	PositionOnlyStream wideStream;
	FNewArchive wideWriter(&wideStream, FArchive::kModeWrite, nullptr, true);
	wideStream.seek(0x80000000ll, 0);
	EXPECT_TRUE(wideWriter.writeObject(c));
	c->release();
}

TEST(FNewArchiveTest, DamagedSizesAndNamesFailWithoutReadingOnward)
{
	struct Case
	{
		const char* name;
		std::vector<uint8> bytes;
		int32 error;
	};
	const Case cases[] = {
	    {"size beyond the stream", Bytes().i32(-1).name("ArchC").i16(7).u32(0x7FFFFFF0).i32(1).bytes, kErrorOutOfSync},
	    {"class name of 2 GiB", Bytes().i32(-1).i32(0x7FFFFFFF).bytes, kErrorFatal},
	    {"class name of length 0", Bytes().i32(-2).i32(0).bytes, kErrorFatal},
	    {"truncated first word", Bytes().i16(-1).bytes, kErrorFatal},
	    {"data shorter than the class reads", Bytes().i32(-1).name("ArchC").i16(7).u32(2).i16(1).bytes, kErrorObjectSkipped},
	    {"reference to an object never read", Bytes().i32(40).bytes, kErrorObjectSkipped},
	};
	for (const Case& c : cases)
	{
		std::vector<uint8> bytes = c.bytes;
		FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
		FNewArchive reader(&stream, FArchive::kModeRead);
		EXPECT_EQ(reader.readObject(nullptr), nullptr) << c.name;
		EXPECT_EQ(reader.getErrorList().front(), c.error) << c.name;
	}
}

TEST(FNewArchiveTest, ClassRecordsAloneAndTheVersionWhileReading)
{
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeClass(&ArchC::metaClassRecord));
	}
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	EXPECT_EQ(reader.readClass(), &ArchC::metaClassRecord);
	EXPECT_EQ(reader.getVersion(), 7);
	EXPECT_EQ(stream.tell(), stream.getSize());
}

TEST(FNewArchiveTest, MemoryStreamsStoreTheirBytes)
{
	auto* memory = new FMemoryStream;
	memory->writeRaw("payload", 7);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(memory));
	}
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	CmObject* read = reader.readObject("FMemoryStream");
	ASSERT_NE(read, nullptr);
	auto* back = static_cast<FMemoryStream*>(read);
	ASSERT_EQ(back->getSize(), 7);
	EXPECT_EQ(std::memcmp(back->getData(), "payload", 7), 0);
	read->release();
	memory->release();
}

TEST(FNewArchiveTest, AnOutsideDecoderReadsTheWrittenArchive)
{
	ArchC* a = makeC(0x01020304);
	ArchC* b = makeC(-5);
	auto* text = new CmString(u"\u00E9t\u00E9", -1);
	FMemoryStream stream;
	stream.setByteOrder(kBigEndian);
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(a));
		ASSERT_TRUE(writer.writeObject(text));
		ASSERT_TRUE(writer.writeObject(a));
		ASSERT_TRUE(writer.writeObject(b));
	}
	std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "archive_decoder_input.bin";
	{
		std::ofstream out(file, std::ios::binary);
		out.write(reinterpret_cast<const char*>(stream.getData()), stream.getSize());
	}
	const char* source = std::getenv("ORV_SOURCE_DIR");
	ASSERT_NE(source, nullptr);
	std::string command = std::string("/usr/bin/python3 ") + source + "/foundation/path/tests/data/decode_archive.py "
	                      + file.string() + " big";
	FILE* pipe = ::popen(command.c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	std::string output;
	char line[256];
	while (std::fgets(line, sizeof line, pipe))
		output += line;
	EXPECT_EQ(::pclose(pipe), 0);
	EXPECT_EQ(output,
	          "ancestor ArchP 3 @0\n"
	          "ancestor CmObject 0 @16\n"
	          "class ArchC 7 @35 size 4 data 01020304\n"
	          "class CmString 0 @59 size 13 data 00000009c3a974c3a900efbbbf\n"
	          "object @51\n"
	          "class-ref @35 size 4 data fffffffb\n");
	std::filesystem::remove(file);
	text->release();
	a->release();
	b->release();
}

TEST(FNewArchiveTest, AClassBackReferenceNearTheTopOfTheRangeFailsWithoutOverflow)
{
	// The archive starts behind other data, so the start plus the stored offset passes 2^63.
	Bytes bytes;
	bytes.i64(0).i64(0);
	bytes.i64(static_cast<int64>(0xFFFFFFFFFFFFFFF0ull)).i64(0);
	FMemoryStream stream(bytes.bytes.data(), static_cast<int64>(bytes.bytes.size()));
	stream.seek(16, 0);
	FNewArchive reader(&stream, FArchive::kModeRead, nullptr, true);
	EXPECT_EQ(reader.readObject(nullptr), nullptr);
	EXPECT_NE(reader.checkError(), kErrorNone);
}
