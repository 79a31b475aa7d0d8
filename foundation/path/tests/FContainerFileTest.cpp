// The container file: exact header and chunk bytes, the project form through a buffered big-endian
// file, lazy loading of roots, appending, removing and replacing roots, refused damage, the 32-bit
// limit of "RIFF", and an outside decoder.
#include "foundation/path/FContainerFile.h"

#include "foundation/base/text/CmString.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FBufferedStream.h"
#include "foundation/stream/FFileStream.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/stream/tests/StreamTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace Morvellan;
using namespace StreamTest;

namespace ContainerTest {

// A root object that counts how often it was read, so tests see that roots are read on demand.
class C : public CmObject
{
public:
	MORV_TYPE_TEST(C, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool writeBinary(FArchive& archive) override
	{
		archive.getStreamer().writeInt32(value);
		return archive.checkError() == 0;
	}
	bool readBinary(FArchive& archive) override
	{
		++reads;
		return archive.getStreamer().readInt32(value) && archive.checkError() == 0;
	}

	int32 value = 0;
	static inline int32 reads = 0;
};

MORV_DEFINE_CLASS_RECORD(C, CmObject, 0)

// Jumps far ahead while it writes itself, to reach sizes beyond 32 bits without the bytes.
class Huge : public CmObject
{
public:
	MORV_TYPE_TEST(Huge, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool writeBinary(FArchive& archive) override
	{
		archive.getStreamer().seek(0x100000000ll, 1);
		return archive.checkError() == 0;
	}
};

MORV_DEFINE_CLASS_RECORD(Huge, CmObject, 0)

} // namespace ContainerTest

namespace {

using ContainerTest::C;

constexpr uint32 fourCC(const char (&text)[5])
{
	return static_cast<uint32>(static_cast<uint8>(text[0])) << 24 | static_cast<uint32>(static_cast<uint8>(text[1])) << 16
	       | static_cast<uint32>(static_cast<uint8>(text[2])) << 8 | static_cast<uint32>(static_cast<uint8>(text[3]));
}

uint32 bigU32(const std::vector<uint8>& bytes, size_t at)
{
	return static_cast<uint32>(bytes[at]) << 24 | static_cast<uint32>(bytes[at + 1]) << 16
	       | static_cast<uint32>(bytes[at + 2]) << 8 | bytes[at + 3];
}

std::vector<uint8> contents(FMemoryStream& stream)
{
	return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

C* makeC(int32 value)
{
	auto* c = new C;
	c->value = value;
	return c;
}

FFileStream* openFile(const std::string& name, const char* fopenMode)
{
	FILE* file = std::fopen(name.c_str(), fopenMode);
	if (!file)
		return nullptr;
	auto* stream = new FFileStream(FFileStream::kModeWrite);
	stream->attachFile(file);
	stream->setByteOrder(kBigEndian);
	return stream;
}

// Writes a big-endian container with the given roots into a new file, through a 64 KiB buffer.
void writeProjectFile(const std::string& name, uint32 formType, const std::vector<std::pair<const char*, CmObject*>>& roots)
{
	FFileStream* file = openFile(name, "w+b");
	ASSERT_NE(file, nullptr);
	FBufferedStream* buffered = FFileStream::openBuffered(file, 65536);
	buffered->setByteOrder(kBigEndian);
	FContainerFile container(buffered);
	for (const auto& root : roots)
		container.addRoot(String(root.first), root.second);
	EXPECT_TRUE(container.write(formType));
	EXPECT_TRUE(buffered->close());
	buffered->release();
	file->release();
}

} // namespace

TEST(FContainerFileTest, EmptyContainersAreJustTheirHeader)
{
	FMemoryStream riff;
	riff.setByteOrder(kBigEndian);
	ASSERT_TRUE(FContainerFile(&riff).write(fourCC("CALY")));
	EXPECT_EQ(contents(riff), (std::vector<uint8>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'C', 'A', 'L', 'Y'}));

	FMemoryStream rif2;
	rif2.setByteOrder(kBigEndian);
	ASSERT_TRUE(FContainerFile(&rif2, 1).write(fourCC("POOL")));
	EXPECT_EQ(contents(rif2), (std::vector<uint8>{'R', 'I', 'F', '2', 0, 0, 0, 0, 0, 0, 0, 0, 'P', 'O', 'O', 'L'}));

	FContainerFile reader(&rif2);
	EXPECT_TRUE(reader.open());
	EXPECT_EQ(reader.isLarge(), 1);
	EXPECT_EQ(reader.getRootCount(), 0);
}

TEST(FContainerFileTest, RootChunksHoldNameAndClassAndSizesAreFixed)
{
	C* a = makeC(1);
	C* b = makeC(2);
	FMemoryStream stream;
	stream.setByteOrder(kBigEndian);
	FContainerFile container(&stream);
	container.addRoot(String("a"), a);
	container.addRoot(String("b"), b);
	ASSERT_TRUE(container.write(fourCC("TEST")));
	std::vector<uint8> bytes = contents(stream);

	EXPECT_EQ(bigU32(bytes, 4), bytes.size() - 12);
	EXPECT_EQ(bigU32(bytes, 12), fourCC("ROOT"));
	EXPECT_EQ(bigU32(bytes, 16), 10u);
	EXPECT_EQ(bigU32(bytes, 20), 1u);
	EXPECT_EQ(bytes[24], 'a');
	EXPECT_EQ(bigU32(bytes, 25), 1u);
	EXPECT_EQ(bytes[29], 'C');
	EXPECT_EQ(bigU32(bytes, 30), fourCC("ARCH"));
	uint32 archSize = bigU32(bytes, 34);
	EXPECT_EQ(bigU32(bytes, 38 + archSize), fourCC("ROOT"));

	FContainerFile reader(&stream);
	ASSERT_TRUE(reader.open());
	ASSERT_EQ(reader.getRootCount(), 2);
	EXPECT_STREQ(reader.getRootName(1)->narrowText(), "b");
	EXPECT_STREQ(reader.getRootClassName(0)->narrowText(), "C");
	EXPECT_EQ(reader.getRootInfo(0)->archiveLength, archSize + 8);
	EXPECT_EQ(reader.getRootName(2), nullptr);
	EXPECT_EQ(reader.findRoot(String("b")), 1);
	EXPECT_EQ(reader.findRoot(String("B")), -1);
	a->release();
	b->release();
}

TEST(FContainerFileTest, ProjectFileReopensAndReadsEachRootOnceOnDemand)
{
	TempFolder folder;
	std::string name = folder.file("project.bin");
	auto* version = new CmString("1.0", -1);
	C* arrangement = makeC(0x0A0B0C0D);
	writeProjectFile(name, fourCC("CALY"), {{"Version", version}, {"Arrangement1", arrangement}});
	std::vector<uint8> bytes = readFile(name);
	ASSERT_GE(bytes.size(), 12u);
	EXPECT_EQ(bigU32(bytes, 8), fourCC("CALY"));

	FFileStream* file = openFile(name, "rb");
	ASSERT_NE(file, nullptr);
	auto* buffered = new FBufferedStream(file, 65536, 0);
	buffered->setByteOrder(kBigEndian);
	FContainerFile container(buffered);
	ASSERT_TRUE(container.open());
	EXPECT_FALSE(container.isLarge());
	ASSERT_EQ(container.getRootCount(), 2);
	EXPECT_STREQ(container.getRootClassName(0)->narrowText(), "CmString");
	EXPECT_EQ(container.getRootInfo(1)->object, nullptr);

	int32 readsBefore = C::reads;
	CmObject* loaded = container.getObject(String("Arrangement1"));
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(static_cast<C*>(loaded)->value, 0x0A0B0C0D);
	EXPECT_EQ(container.getObject(String("Arrangement1")), loaded);
	EXPECT_EQ(C::reads, readsBefore + 1);
	CmObject* text = container.getObject(String("Version"));
	ASSERT_NE(text, nullptr);
	EXPECT_STREQ(static_cast<CmString*>(text)->narrowText(), "1.0");
	EXPECT_EQ(container.getObject(String("Missing")), nullptr);

	text->release();
	loaded->release();
	buffered->release();
	file->release();
	version->release();
	arrangement->release();
}

TEST(FContainerFileTest, RefusesForeignHeadersWrongFormTypesAndDamagedChunks)
{
	C* a = makeC(1);
	FMemoryStream good;
	good.setByteOrder(kBigEndian);
	FContainerFile writer(&good);
	writer.addRoot(String("a"), a);
	ASSERT_TRUE(writer.write(fourCC("CALY")));
	const std::vector<uint8> valid = contents(good);

	struct Case
	{
		const char* name;
		size_t at;
		std::vector<uint8> patch;
	};
	const Case cases[] = {
	    {"RIFX id", 0, {'R', 'I', 'F', 'X'}},
	    {"chunk size beyond the file", 16, {0x7F, 0xFF, 0xFF, 0xF0}},
	    {"ARCH before any ROOT", 12, {'A', 'R', 'C', 'H'}},
	    {"name longer than its chunk", 20, {0, 0, 0, 40}},
	    {"negative name length", 20, {0xFF, 0xFF, 0xFF, 0xFF}},
	};
	for (const Case& c : cases)
	{
		std::vector<uint8> bytes = valid;
		std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
		FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
		stream.setByteOrder(kBigEndian);
		FContainerFile reader(&stream);
		EXPECT_FALSE(reader.open()) << c.name;
		EXPECT_EQ(reader.getRootCount(), 0) << c.name;
	}

	FContainerFile reader(&good);
	EXPECT_FALSE(reader.readRoots(fourCC("POOL")));
	EXPECT_EQ(reader.getRootCount(), 0);
	EXPECT_TRUE(reader.readRoots(fourCC("CALY")));
	EXPECT_EQ(reader.getRootCount(), 1);
	a->release();
}

TEST(FContainerFileTest, RemovingTheFirstRootShortensTheFile)
{
	TempFolder folder;
	std::string name = folder.file("two.bin");
	C* first = makeC(1);
	C* second = makeC(2);
	writeProjectFile(name, fourCC("CALY"), {{"first", first}, {"second", second}});
	size_t before = readFile(name).size();

	FFileStream* file = openFile(name, "r+b");
	ASSERT_NE(file, nullptr);
	int64 removed = 0;
	{
		FContainerFile probe(file);
		ASSERT_TRUE(probe.open());
		removed = probe.getRootInfo(1)->rootChunkPosition - probe.getRootInfo(0)->rootChunkPosition;
	}
	EXPECT_TRUE(FContainerFile::removeRoot(file, String("first")));
	EXPECT_FALSE(FContainerFile::removeRoot(file, String("first")));
	file->flush();
	std::vector<uint8> after = readFile(name);
	EXPECT_EQ(static_cast<int64>(after.size()), static_cast<int64>(before) - removed);
	EXPECT_EQ(bigU32(after, 4), after.size() - 12);

	FContainerFile reader(file);
	ASSERT_TRUE(reader.open());
	ASSERT_EQ(reader.getRootCount(), 1);
	EXPECT_STREQ(reader.getRootName(0)->narrowText(), "second");
	CmObject* loaded = reader.getObject(String("second"));
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(static_cast<C*>(loaded)->value, 2);
	loaded->release();
	file->release();
	first->release();
	second->release();
}

TEST(FContainerFileTest, AppendingAndReplacingRoots)
{
	C* a = makeC(1);
	C* b = makeC(2);
	C* replacement = makeC(3);
	FMemoryStream stream;
	stream.setByteOrder(kBigEndian);
	FContainerFile writer(&stream);
	writer.addRoot(String("a"), a);
	ASSERT_TRUE(writer.write(fourCC("CALY")));

	EXPECT_TRUE(FContainerFile::appendRoot(&stream, String("b"), b));
	EXPECT_FALSE(FContainerFile::appendRoot(&stream, String("b"), b));
	// Only files can shrink: a memory stream refuses before anything changes.
	std::vector<uint8> before = contents(stream);
	EXPECT_FALSE(FContainerFile::replaceRoot(&stream, String("a"), replacement));
	EXPECT_EQ(contents(stream), before);
	// An absent name is simply appended.
	EXPECT_TRUE(FContainerFile::replaceRoot(&stream, String("c"), replacement));
	EXPECT_EQ(bigU32(contents(stream), 4), stream.getSize() - 12);

	FContainerFile reader(&stream);
	ASSERT_TRUE(reader.open());
	ASSERT_EQ(reader.getRootCount(), 3);
	CmObject* loaded = FContainerFile::loadRoot(&stream, String("c"));
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(static_cast<C*>(loaded)->value, 3);
	loaded->release();
	a->release();
	b->release();
	replacement->release();
}

TEST(FContainerFileTest, ReplacingARootInAFile)
{
	TempFolder folder;
	std::string name = folder.file("replace.bin");
	C* a = makeC(1);
	C* b = makeC(2);
	C* replacement = makeC(30);
	writeProjectFile(name, fourCC("CALY"), {{"a", a}, {"b", b}});
	FFileStream* file = openFile(name, "r+b");
	ASSERT_NE(file, nullptr);
	EXPECT_TRUE(FContainerFile::replaceRoot(file, String("a"), replacement));
	FContainerFile reader(file);
	ASSERT_TRUE(reader.open());
	ASSERT_EQ(reader.getRootCount(), 2);
	EXPECT_STREQ(reader.getRootName(0)->narrowText(), "b");
	EXPECT_STREQ(reader.getRootName(1)->narrowText(), "a");
	CmObject* loaded = reader.getObject(String("a"));
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(static_cast<C*>(loaded)->value, 30);
	loaded->release();
	file->release();
	a->release();
	b->release();
	replacement->release();
}

namespace {

// Keeps only positions, so a container can pass 4 GiB without the bytes.
class PositionOnlyStream : public FStream
{
public:
	FStream* clone() const override { return nullptr; }
	void rewind() override { position = 0; }
	int64 readRaw(void*, int64) override { return 0; }
	int64 writeRaw(const void*, int64 size) override
	{
		position += size;
		end = std::max(end, position);
		return size;
	}
	int64 seek(int64 to, int32 mode) override
	{
		position = mode == 0 ? to : mode == 1 ? position + to : end + to;
		end = std::max(end, position);
		return position;
	}
	int64 tell() override { return position; }

	int64 position = 0;
	int64 end = 0;
};

} // namespace

TEST(FContainerFileTest, RiffRefusesSizesBeyond32BitsWhereRif2StoresThem)
{
	auto* huge = new ContainerTest::Huge;
	PositionOnlyStream narrow;
	FContainerFile riff(&narrow);
	riff.addRoot(String("big"), huge);
	EXPECT_FALSE(riff.write(fourCC("CALY")));
	EXPECT_EQ(riff.getError(), kErrorFatal);

	PositionOnlyStream wide;
	FContainerFile rif2(&wide, 1);
	rif2.addRoot(String("big"), huge);
	EXPECT_TRUE(rif2.write(fourCC("CALY")));
	EXPECT_GT(wide.end, 0x100000000ll);
	huge->release();
}

TEST(FContainerFileTest, AnOutsideDecoderReadsTheWrittenContainer)
{
	TempFolder folder;
	std::string name = folder.file("decode.bin");
	auto* version = new CmString("2.5", -1);
	C* arrangement = makeC(7);
	writeProjectFile(name, fourCC("CALY"), {{"Version", version}, {"Arrangement1", arrangement}});

	const char* source = std::getenv("ORV_SOURCE_DIR");
	ASSERT_NE(source, nullptr);
	std::string command = std::string("/usr/bin/python3 ") + source + "/foundation/path/tests/data/decode_container.py "
	                      + name;
	FILE* pipe = ::popen(command.c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	std::string output;
	char line[256];
	while (std::fgets(line, sizeof line, pipe))
		output += line;
	EXPECT_EQ(::pclose(pipe), 0);
	EXPECT_EQ(output,
	          "RIFF CALY\n"
	          "ROOT Version CmString\n"
	          "ARCH class CmString data 00000004322e3500\n"
	          "ROOT Arrangement1 C\n"
	          "ARCH class C data 00000007\n");
	version->release();
	arrangement->release();
}

TEST(FContainerFileTest, LargeContainersRoundTripWith64BitSizes)
{
	C* a = makeC(0x12345678);
	auto* text = new CmString(u"gro\u00DF", -1);
	FMemoryStream stream;
	stream.setByteOrder(kBigEndian);
	FContainerFile writer(&stream, 1);
	writer.addRoot(String("Pool1"), a);
	writer.addRoot(String("Name"), text);
	ASSERT_TRUE(writer.write(fourCC("POOL")));
	std::vector<uint8> bytes = contents(stream);
	EXPECT_EQ(bigU32(bytes, 4), 0u);
	EXPECT_EQ(bigU32(bytes, 8), bytes.size() - 16);
	EXPECT_EQ(bigU32(bytes, 16), fourCC("ROOT"));
	EXPECT_EQ(bigU32(bytes, 24), 4u + 5u + 4u + 1u); // 64-bit size, low half
	// The archive inside a large container has 64-bit words: the first is -2 in eight bytes.
	size_t arch = 16 + 12 + 14;
	EXPECT_EQ(bigU32(bytes, arch), fourCC("ARCH"));
	EXPECT_EQ(bigU32(bytes, arch + 12), 0xFFFFFFFFu);
	EXPECT_EQ(bigU32(bytes, arch + 16), 0xFFFFFFFEu);

	FContainerFile reader(&stream);
	ASSERT_TRUE(reader.open());
	EXPECT_EQ(reader.isLarge(), 1);
	ASSERT_EQ(reader.getRootCount(), 2);
	CmObject* loaded = reader.getObject(String("Pool1"));
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(static_cast<C*>(loaded)->value, 0x12345678);
	CmObject* name = reader.getObject(String("Name"));
	ASSERT_NE(name, nullptr);
	EXPECT_TRUE(static_cast<CmString*>(name)->isEqual(text));
	loaded->release();
	name->release();
	text->release();
	a->release();
}

TEST(FContainerFileTest, AChunkSizeNearTheTopOfTheRangeIsRefusedWithoutOverflow)
{
	for (int64 size : {int64(0x7FFFFFFFFFFFFFF8ll), int64(0x7FFFFFFFFFFFFFFFll), int64(0x7FFFFFFFFFFFFFE0ll)})
	{
		SCOPED_TRACE(size);
		std::vector<uint8> bytes;
		auto big = [&](uint64 value, int n) {
			for (int i = n - 1; i >= 0; --i)
				bytes.push_back(static_cast<uint8>(value >> (8 * i)));
		};
		big(fourCC("RIF2"), 4);
		big(64, 8);
		big(fourCC("POOL"), 4);
		big(fourCC("ROOT"), 4);
		big(static_cast<uint64>(size), 8);
		big(1, 4);
		big('a', 1);
		FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
		stream.setByteOrder(kBigEndian);
		FContainerFile reader(&stream);
		EXPECT_FALSE(reader.open());
		EXPECT_EQ(reader.getRootCount(), 0);
	}
}
