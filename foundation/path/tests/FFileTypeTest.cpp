// File types: lower-cased fields, matching, the interface record and the registries.
#include "foundation/path/FFileType.h"

#include "foundation/path/FPath.h"

#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

using namespace Morvellan;

namespace {

std::u16string text(const String& s)
{
	return std::u16string(s.wideText(), static_cast<std::size_t>(s.length()));
}

class FFileTypeRegistryTest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		FFileType::unregisterAllFileTypes();
		FFileType::unregisterAllDetectors();
	}
};

} // namespace

TEST(FFileTypeTest, TextsButTheNameAreLowerCased)
{
	FFileType wave("Wave File", 0x57415645, "WAV", "Wav", "Audio/X-Wav", "Com.Example.WAVE");
	EXPECT_EQ(text(wave.getDosType()), u"wav");
	EXPECT_EQ(text(wave.getUnixType()), u"wav");
	EXPECT_EQ(text(wave.getMimeType()), u"audio/x-wav");
	EXPECT_EQ(text(wave.getTypeIdentifier()), u"com.example.wave");
	EXPECT_EQ(text(wave.getDescription()), u"Wave File");
	wave.setDosType(ConstString(u"AIFF"));
	EXPECT_EQ(text(wave.getDosType()), u"aiff");
}

TEST(FFileTypeTest, MatchingTakesTheFirstEqualFieldSetInBoth)
{
	FFileType a("A", 0, "wav", nullptr, nullptr, "com.one");
	FFileType b("B", 0, "wav", nullptr, nullptr, "com.two");
	EXPECT_TRUE(a.matches(b));

	FFileType onlyName("Text File");
	EXPECT_FALSE(onlyName.isValid());
	EXPECT_FALSE(onlyName.matches(FFileType("Text File")));
	EXPECT_FALSE(onlyName.matches(FFileType::getTextFileType()));

	FFileType byType("X", 0x54455854);
	EXPECT_TRUE(byType.isValid());
	EXPECT_TRUE(byType.matches(FFileType::getTextFileType()));
	EXPECT_FALSE(FFileType("X", 0, "aif").matches(FFileType("Y", 0, "wav")));

	CmObject other;
	EXPECT_FALSE(a.isEqual(&other));
	EXPECT_TRUE(a.isEqual(&b));
}

TEST(FFileTypeTest, RecordRoundTripCutsLongTexts)
{
	FFileType type(std::string(80, 'N').c_str(), 0x41424344, "ABCDEFGHIJ");
	FileTypeInfo record;
	std::memset(&record, 0x55, sizeof(record));
	type.toRecord(record);
	EXPECT_EQ(record.type, 0x41424344);
	EXPECT_STREQ(record.extension, "abcdefg");
	EXPECT_EQ(std::strlen(record.description), 63u);

	FileTypeInfo incoming{};
	incoming.type = 7;
	std::strcpy(incoming.extension, "MID");
	std::strcpy(incoming.description, "MIDI File");
	FFileType fromRecord(incoming);
	EXPECT_EQ(fromRecord.getType(), 7);
	EXPECT_EQ(text(fromRecord.getDosType()), u"mid");
	EXPECT_EQ(text(fromRecord.getDescription()), u"MIDI File");
	EXPECT_TRUE(fromRecord.getUnixType().isEmpty());
	EXPECT_TRUE(fromRecord.matchesRecord(incoming));
}

// A record at the very end of a readable page, an unreadable page behind it: reading past the
// record faults at once instead of going unnoticed.
class GuardedRecord
{
public:
	GuardedRecord()
	{
		page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
		void* mem = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		base = mem == MAP_FAILED ? nullptr : static_cast<char*>(mem);
		if (base)
			mprotect(base + page, page, PROT_NONE);
	}
	~GuardedRecord()
	{
		if (base)
			munmap(base, 2 * page);
	}
	FileTypeInfo* record() { return base ? reinterpret_cast<FileTypeInfo*>(base + page - sizeof(FileTypeInfo)) : nullptr; }

private:
	std::size_t page = 0;
	char* base = nullptr;
};

TEST(FFileTypeTest, RecordFieldsWithoutTerminatorAreReadToTheirEndOnly)
{
	GuardedRecord guarded;
	FileTypeInfo* record = guarded.record();
	ASSERT_NE(record, nullptr);
	record->type = 3;
	std::memset(record->extension, 'E', sizeof(record->extension));
	std::memset(record->description, 'D', sizeof(record->description));

	FFileType set;
	set.setFromRecord(*record);
	EXPECT_EQ(text(set.getDosType()), std::u16string(8, u'e'));
	EXPECT_EQ(text(set.getDescription()), std::u16string(64, u'D'));

	FFileType constructed(*record);
	EXPECT_TRUE(constructed.matches(set));

	FPath path;
	EXPECT_EQ(path.setFileTypeInfo(record), resultOk);
	EXPECT_EQ(text(path.getFileType().getDescription()), std::u16string(64, u'D'));
}

TEST_F(FFileTypeRegistryTest, FindByExtensionTriesDosUnixAndMimeInRegistrationOrder)
{
	static FFileType midi("MIDI", 0, "smf", "mid");
	static FFileType text("Text", 0, "txt", "txt", "text/plain");
	static FFileType laterMidi("Other MIDI", 0, "mid");
	FFileType::registerFileType(&midi);
	FFileType::registerFileType(&text);
	FFileType::registerFileType(&laterMidi);
	EXPECT_EQ(FFileType::findByExtension(ConstString("MID")), &midi);
	EXPECT_EQ(FFileType::findByExtension(ConstString("smf")), &midi);
	EXPECT_EQ(FFileType::findByExtension(ConstString("text/plain")), &text);
	EXPECT_EQ(FFileType::findByExtension(ConstString("xyz")), nullptr);
	FFileType::unregisterAllFileTypes();
	EXPECT_EQ(FFileType::findByExtension(ConstString("mid")), nullptr);
}

namespace {

FFileType riffType("RIFF", 0, "wav");
int32 bytesSeen = -1;

FFileType* detectNothing(const uint8*, int32 count)
{
	bytesSeen = count;
	return nullptr;
}

FFileType* detectRiff(const uint8* bytes, int32 count)
{
	return count >= 4 && std::memcmp(bytes, "RIFF", 4) == 0 ? &riffType : nullptr;
}

} // namespace

TEST_F(FFileTypeRegistryTest, DetectFromStreamReadsFromTheStartAndRestoresThePosition)
{
	FFileType::registerDetector(&detectNothing);
	FFileType::registerDetector(&detectRiff);

	FMemoryStream empty;
	EXPECT_EQ(FFileType::detectFromStream(&empty), nullptr);
	EXPECT_EQ(empty.tell(), 0);

	FMemoryStream stream;
	std::string content = "RIFF" + std::string(2000, 'x');
	ASSERT_EQ(stream.writeRaw(content.data(), static_cast<int64>(content.size())), 2004);
	stream.seek(1000, 0);
	EXPECT_EQ(FFileType::detectFromStream(&stream), &riffType);
	EXPECT_EQ(bytesSeen, 1024);
	EXPECT_EQ(stream.tell(), 1000);

	FMemoryStream other;
	other.writeRaw("WAVE", 4);
	EXPECT_EQ(FFileType::detectFromStream(&other), nullptr);
	EXPECT_EQ(bytesSeen, 4);
	EXPECT_EQ(other.tell(), 4);
}
