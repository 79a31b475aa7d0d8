// Native paths and file types in the binary object archive: exact bytes in both byte orders, the
// older stored path types, and their class records.
#include "foundation/path/FNPath.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/TextEncoding.h"
#include "foundation/path/tests/ArchiveTestSupport.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;
using namespace ArchiveTest;

namespace {

constexpr int32 kWave = 0x57415645; // 'WAVE'

std::u16string text(const String& s)
{
	String wide(s);
	wide.convertToWide();
	return std::u16string(wide.wideText(), static_cast<std::size_t>(wide.length()));
}

// The string form: an 8-bit text with its zero counted, or UTF-8 with its zero and the mark EF BB BF.
void put8(Bytes& bytes, const char* s)
{
	bytes.name(s);
}

void putUtf8(Bytes& bytes, const char* s)
{
	bytes.i32(static_cast<int32>(std::strlen(s) + 4)).raw(s, std::strlen(s) + 1);
	static const uint8 mark[3] = {0xEF, 0xBB, 0xBF};
	bytes.raw(mark, 3);
}

std::vector<uint8> contents(FMemoryStream& stream)
{
	return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

// The object written alone through a fresh archive.
std::vector<uint8> archived(CmObject& object, bool big)
{
	FMemoryStream stream;
	stream.setByteOrder(big ? kBigEndian : kLittleEndian);
	FNewArchive writer(&stream, FArchive::kModeWrite);
	EXPECT_TRUE(writer.writeObject(&object));
	EXPECT_EQ(writer.checkError(), 0);
	return contents(stream);
}

// Reads the first object back with the class expected.
CmObject* readBack(const std::vector<uint8>& bytes, bool big, const char8* expectedClass)
{
	FMemoryStream stream;
	stream.setByteOrder(big ? kBigEndian : kLittleEndian);
	stream.writeRaw(bytes.data(), static_cast<int64>(bytes.size()));
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	// The archive releases what it loaded; the reference handed out stays the caller's.
	return reader.readObject(expectedClass);
}

// Reads one path directly from raw field bytes, as a containing object's readBinary would.
struct RawRead
{
	explicit RawRead(const Bytes& bytes)
	{
		stream.writeRaw(bytes.bytes.data(), static_cast<int64>(bytes.size()));
		stream.rewind();
	}
	bool into(FNPath& path)
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		return path.readBinary(reader);
	}
	FMemoryStream stream;
};

class DefaultEncodingGuard
{
public:
	explicit DefaultEncodingGuard(uint32 encoding) : saved(TextEncoding::getDefaultEncoding())
	{
		TextEncoding::setDefaultEncoding(encoding);
	}
	~DefaultEncodingGuard() { TextEncoding::setDefaultEncoding(saved); }

private:
	uint32 saved;
};

} // namespace

TEST(PathPersistence, ClassRecordsCreateTheTypesAndAnswerTheirBaseClasses)
{
	struct Case
	{
		const char8* name;
		std::vector<const char8*> bases;
	};
	for (const Case& c : {Case{"FNPath", {"FNPath", "FPath", "CmObject", "FObject"}},
	                      Case{"FFileType", {"FFileType", "CmObject", "FObject"}}})
	{
		SCOPED_TRACE(c.name);
		FUnknown* made = ClassFactory::instance()->createInstance(c.name);
		ASSERT_NE(made, nullptr);
		FObject* object = FObject::objectFromUnknown(made);
		ASSERT_NE(object, nullptr);
		EXPECT_STREQ(object->className(), c.name);
		EXPECT_STREQ(static_cast<CmObject*>(object)->metaClass()->className, c.name);
		EXPECT_EQ(static_cast<CmObject*>(object)->metaClass()->version, 0);
		for (const char8* base : c.bases)
			EXPECT_TRUE(object->isTypeOf(base, true)) << base;
		made->release();
	}
	EXPECT_FALSE(FFileType().isTypeOf("FPath", true));
}

TEST(PathPersistence, FileTypeBinaryFormIsExactAndLeavesOutMimeAndIdentifier)
{
	for (bool big : {false, true})
	{
		SCOPED_TRACE(big ? "big-endian" : "little-endian");
		FFileType type("Wave File", kWave, "WAV", "wav", "audio/wav", "com.example.wav");
		Bytes expected(big);
		expected.i32(-2).name("CmObject").i16(0);
		expected.i32(-1).name("FFileType").i16(0);
		Bytes data(big);
		data.i32(kWave);
		put8(data, "wav");
		put8(data, "wav");
		put8(data, "Wave File");
		expected.u32(static_cast<uint32>(data.size())).raw(data.bytes.data(), data.size());
		std::vector<uint8> bytes = archived(type, big);
		EXPECT_EQ(bytes, expected.bytes);

		CmObject* object = readBack(bytes, big, "FFileType");
		ASSERT_NE(object, nullptr);
		auto* read = static_cast<FFileType*>(object);
		EXPECT_EQ(read->getType(), kWave);
		EXPECT_EQ(text(read->getDosType()), u"wav");
		EXPECT_EQ(text(read->getUnixType()), u"wav");
		EXPECT_EQ(text(read->getDescription()), u"Wave File");
		EXPECT_TRUE(read->getMimeType().isEmpty());
		EXPECT_TRUE(read->getTypeIdentifier().isEmpty());
		object->release();
	}
}

TEST(PathPersistence, ReadingATypeReplacesEveryFieldOfTheOneReadOver)
{
	FFileType stored(nullptr, 0, "mid");
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		// An empty name still writes its length word.
		EXPECT_TRUE(stored.writeBinary(writer));
	}
	EXPECT_EQ(stream.getSize(), 4 + 4 + 4 + 4 + 4);
	stream.rewind();
	FFileType target("Old", kWave, "wav", "wav", "audio/wav", "com.example.wav");
	FNewArchive reader(&stream, FArchive::kModeRead);
	EXPECT_TRUE(target.readBinary(reader));
	EXPECT_EQ(target.getType(), 0);
	EXPECT_EQ(text(target.getDosType()), u"mid");
	EXPECT_TRUE(target.getUnixType().isEmpty());
	EXPECT_TRUE(target.getDescription().isEmpty());
	// A stale identifier would otherwise make the type match every wave type.
	EXPECT_TRUE(target.getTypeIdentifier().isEmpty());
	EXPECT_TRUE(target.getMimeType().isEmpty());
}

TEST(PathPersistence, NativePathBinaryFormIsExactAndReadsBack)
{
	for (bool big : {false, true})
	{
		SCOPED_TRACE(big ? "big-endian" : "little-endian");
		FNPath path(ConstString(u"/Audio/take.wav"), FPath::kFile);
		path.setFileType(FFileType("Wave File", kWave, "wav", "wav", "audio/wav", "com.example.wav"));
		path.setSizeField(1234);

		Bytes expected(big);
		expected.i32(-2).name("FPath").i16(0);
		expected.i32(-2).name("CmObject").i16(0);
		expected.i32(-1).name("FNPath").i16(0);
		Bytes data(big);
		putUtf8(data, "take.wav");
		data.i32(kWave);
		put8(data, "wav");
		put8(data, "wav");
		put8(data, "Wave File");
		data.i32(2).i16(FPath::kFile);
		putUtf8(data, "/Audio/");
		expected.u32(static_cast<uint32>(data.size())).raw(data.bytes.data(), data.size());
		std::vector<uint8> bytes = archived(path, big);
		EXPECT_EQ(bytes, expected.bytes);

		CmObject* object = readBack(bytes, big, "FPath");
		ASSERT_NE(object, nullptr);
		ASSERT_TRUE(object->isTypeOf("FNPath", true));
		auto* read = static_cast<FNPath*>(object);
		EXPECT_EQ(text(read->getName()), u"take.wav");
		EXPECT_EQ(text(read->getPath()), u"/Audio/");
		EXPECT_EQ(read->getKindWord(), FPath::kFile);
		EXPECT_EQ(read->peekFileType().getType(), kWave);
		EXPECT_EQ(text(read->peekFileType().getDosType()), u"wav");
		EXPECT_TRUE(read->peekFileType().getMimeType().isEmpty());
		EXPECT_TRUE(read->peekFileType().getTypeIdentifier().isEmpty());
		EXPECT_EQ(read->getFileSize(), 0);
		object->release();
	}
}

TEST(PathPersistence, FolderKindAndFlagsTravelInTheKindWord)
{
	FNPath folder(ConstString(u"/Audio/Takes"), FPath::kFolder | FPath::kKindMark);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(folder.writeBinary(writer));
	}
	stream.rewind();
	FNPath read;
	FNewArchive reader(&stream, FArchive::kModeRead);
	ASSERT_TRUE(read.readBinary(reader));
	EXPECT_EQ(read.getKindWord(), FPath::kFolder | FPath::kKindMark);
	EXPECT_EQ(text(read.getName()), u"Takes");
	EXPECT_EQ(text(read.getPath()), u"/Audio/");
	EXPECT_EQ(stream.tell(), stream.getSize());
}

// Older archives stored the folder part with "\" separators (type 1) or a classic file record
// (type 0); whatever the type, a folder part before a name ends with "/".
TEST(PathPersistence, OlderPathTypesAreReadAndTheFolderPartEndsWithASlash)
{
	struct Case
	{
		const char* label;
		int32 pathType;
		const char* storedFolder; // null: no folder text follows
		const char* name;
		std::u16string folder;
	};
	const Case cases[] = {
		{"slash form without final slash", 2, "/a/b", "n", u"/a/b/"},
		{"slash form keeps backslashes", 2, "/a\\b/", "n", u"/a\\b/"},
		{"backslash form", 1, "C:\\Audio\\", "n", u"C:/Audio/"},
		{"backslash form gains the final slash", 1, "a\\b", "n", u"a/b/"},
		{"no name, no final slash", 2, "/a", "", u"/a"},
		{"classic record", 0, nullptr, "n", u""},
		{"unknown type", 7, nullptr, "n", u""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		Bytes bytes;
		put8(bytes, c.name);
		bytes.i32(0);
		for (int i = 0; i < 3; ++i)
			bytes.i32(0); // empty texts of the file type
		bytes.i32(c.pathType).i16(FPath::kFile);
		if (c.storedFolder)
			put8(bytes, c.storedFolder);
		if (c.pathType == 0)
		{
			bytes.i16(1).i32(2).i16(3);
			for (int i = 0; i < 32; ++i)
				bytes.raw("x", 1);
		}
		bytes.i32(0x7E57); // what the containing object stores next
		RawRead raw(bytes);
		FNPath path(ConstString(u"/old/folder/old"), FPath::kFolder);
		EXPECT_TRUE(raw.into(path));
		EXPECT_EQ(text(path.getName()), std::u16string(c.name, c.name + std::strlen(c.name)));
		EXPECT_EQ(text(path.getPath()), c.folder);
		EXPECT_EQ(path.getKindWord(), FPath::kFile);
		int32 next = 0;
		ASSERT_TRUE(raw.stream.readInt32(next));
		EXPECT_EQ(next, 0x7E57);
	}
}

TEST(PathPersistence, JapaneseBackslashFormIsNotReadAsYenSigns)
{
	DefaultEncodingGuard japanese(kTextEncodingShiftJIS_X0213);
	Bytes bytes;
	put8(bytes, "n");
	bytes.i32(0).i32(0).i32(0).i32(0);
	bytes.i32(1).i16(FPath::kFile);
	put8(bytes, "\\Audio\\");
	RawRead raw(bytes);
	FNPath path;
	EXPECT_TRUE(raw.into(path));
	EXPECT_EQ(text(path.getPath()), u"/Audio/");
}

TEST(PathPersistence, AMissingNameLeavesThePathAsItWas)
{
	FMemoryStream empty;
	FNPath path(ConstString(u"/keep/me.wav"), FPath::kFile);
	FNewArchive reader(&empty, FArchive::kModeRead);
	EXPECT_TRUE(path.readBinary(reader));
	EXPECT_EQ(text(path.getName()), u"me.wav");
	EXPECT_EQ(text(path.getPath()), u"/keep/");
}
