// Native paths and file types stored into and restored from attribute sets, directly and through
// the XML attribute archive.
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/base/text/String.h"
#include "foundation/path/FNPath.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;

namespace {

constexpr int32 kWave = 0x57415645; // 'WAVE'

std::u16string text(const String& s)
{
	String wide(s);
	wide.convertToWide();
	return std::u16string(wide.wideText(), static_cast<std::size_t>(wide.length()));
}

std::u16string stored(FAttributes& attributes, const char8* name)
{
	String value;
	return attributes.getString(name, value) ? text(value) : u"<absent>";
}

// Releases the set when the test ends, also on a failed assertion.
struct Attributes
{
	Attributes() : set(new FAttributes) {}
	~Attributes() { set->release(); }
	FAttributes* operator->() { return set; }
	FAttributes& operator*() { return *set; }
	FAttributes* set;
};

} // namespace

TEST(NativePathAttributes, AFileStoresItsPartsAndItsTypeAsANestedList)
{
	FNPath path(ConstString(u"/Audio/take.wav"), FPath::kFile | FPath::kKindMark);
	path.setFileType(FFileType("Wave File", kWave, "wav", "wave", "audio/wav", "com.example.wav"));
	Attributes attributes;
	ASSERT_TRUE(path.storeAttributes(*attributes));

	EXPECT_EQ(stored(*attributes, "Name"), u"take.wav");
	EXPECT_EQ(stored(*attributes, "Path"), u"/Audio/");
	EXPECT_EQ(attributes->getIntValue("Type"), FPath::kKindMark);
	EXPECT_EQ(attributes->getIntValue("PathType"), 2);
	FAttributes* type = attributes->getAttributes("FileType");
	ASSERT_NE(type, nullptr);
	EXPECT_EQ(type->getIntValue("MacType"), kWave);
	EXPECT_EQ(stored(*type, "DosType"), u"wav");
	EXPECT_EQ(stored(*type, "UnixType"), u"wave");
	EXPECT_EQ(stored(*type, "Name"), u"Wave File");
	EXPECT_EQ(type->countAttributes(), 4);

	FNPath back;
	ASSERT_TRUE(back.restoreAttributes(*attributes));
	EXPECT_EQ(text(back.getName()), u"take.wav");
	EXPECT_EQ(text(back.getPath()), u"/Audio/");
	EXPECT_EQ(back.getKindWord(), FPath::kFile | FPath::kKindMark);
	EXPECT_EQ(back.peekFileType().getType(), kWave);
	EXPECT_EQ(text(back.peekFileType().getUnixType()), u"wave");
	EXPECT_EQ(text(back.peekFileType().getDescription()), u"Wave File");
	EXPECT_TRUE(back.peekFileType().getMimeType().isEmpty());
}

TEST(NativePathAttributes, EmptyPartsFoldersAndTypesWithoutFieldsAreLeftOut)
{
	struct Case
	{
		const char* label;
		FNPath path;
		int32 count; // entries stored
	};
	FNPath folder(ConstString(u"/Audio/Takes"), FPath::kFolder);
	folder.setFileType(FFileType("Directory", 0, "dir"));
	FNPath nameOnly(ConstString(u"take.wav"), FPath::kFile);
	FNPath typeWithOnlyAName(ConstString(u"/a/b"), FPath::kFile);
	typeWithOnlyAName.setFileType(FFileType("Just a name"));
	Case cases[] = {
		{"folder: kind, no file type", folder, 4},
		{"no folder part, kind 0", nameOnly, 2},
		{"type with only a name", typeWithOnlyAName, 3},
		{"empty path", FNPath(), 1},
	};
	for (Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		Attributes attributes;
		ASSERT_TRUE(c.path.storeAttributes(*attributes));
		EXPECT_EQ(attributes->countAttributes(), c.count);
		EXPECT_FALSE(attributes->hasAttribute("FileType"));
		EXPECT_EQ(attributes->getIntValue("PathType"), 2);
	}
}

TEST(NativePathAttributes, TheStoredSeparatorFollowsThePathType)
{
	struct Case
	{
		const char* label;
		const char16* storedPath;
		int64 pathType; // -1: no "PathType" entry
		const char16* name;
		std::u16string folder;
	};
	const Case cases[] = {
		{"no path type means backslashes", u"a\\b\\", -1, u"n", u"a/b/"},
		{"type 1 means backslashes", u"C:\\Audio", 1, u"n", u"C:/Audio/"},
		{"type 2 keeps backslashes", u"/a\\b/", 2, u"n", u"/a\\b/"},
		{"any other type keeps them too", u"/a\\b", 0, u"n", u"/a\\b/"},
		{"no name, no final slash", u"/a", 2, u"", u"/a"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		Attributes attributes;
		attributes->setString16("Path", c.storedPath);
		if (*c.name)
			attributes->setString16("Name", c.name);
		if (c.pathType >= 0)
			attributes->setInt("PathType", c.pathType);
		FNPath path(ConstString(u"/old/folder/old"), FPath::kFolder);
		ASSERT_TRUE(path.restoreAttributes(*attributes));
		EXPECT_EQ(text(path.getPath()), c.folder);
		EXPECT_EQ(text(path.getName()), std::u16string(c.name));
		EXPECT_EQ(path.getKindWord(), FPath::kFile); // no "Type": kind 0
	}
}

TEST(NativePathAttributes, AFolderIgnoresAStoredFileTypeAndNarrowTextsAreRead)
{
	Attributes attributes;
	attributes->setString8("Name", "Takes");
	attributes->setString8("Path", "/Audio/");
	attributes->setInt("Type", FPath::kFolder);
	attributes->setInt("PathType", 2);
	FFileType wave("Wave File", kWave, "wav");
	ASSERT_TRUE(attributes->storeObject("FileType", &wave));

	FNPath path;
	ASSERT_TRUE(path.restoreAttributes(*attributes));
	EXPECT_EQ(text(path.getName()), u"Takes");
	EXPECT_EQ(text(path.getPath()), u"/Audio/");
	EXPECT_TRUE(path.isFolder());
	EXPECT_FALSE(path.peekFileType().isValid());

	attributes->setInt("Type", FPath::kFile);
	ASSERT_TRUE(path.restoreAttributes(*attributes));
	EXPECT_EQ(path.peekFileType().getType(), kWave);
}

TEST(FileTypeAttributes, OnlySetFieldsAreStoredAndOnlyPresentKeysRestored)
{
	FFileType onlyExtension(nullptr, 0, "MID");
	Attributes attributes;
	ASSERT_TRUE(onlyExtension.storeAttributes(*attributes));
	EXPECT_EQ(attributes->countAttributes(), 1);
	EXPECT_EQ(stored(*attributes, "DosType"), u"mid");

	FFileType target("Wave File", kWave, "wav", "wav", "audio/wav");
	ASSERT_TRUE(target.restoreAttributes(*attributes));
	EXPECT_EQ(text(target.getDosType()), u"mid");
	EXPECT_EQ(target.getType(), kWave);
	EXPECT_EQ(text(target.getUnixType()), u"wav");
	EXPECT_EQ(text(target.getDescription()), u"Wave File");

	// Restored texts keep the lower-case rule of the setters.
	attributes->setString16("UnixType", u"MIDI");
	attributes->setInt("MacType", 0x4D696469);
	ASSERT_TRUE(target.restoreAttributes(*attributes));
	EXPECT_EQ(text(target.getUnixType()), u"midi");
	EXPECT_EQ(target.getType(), 0x4D696469);
}

TEST(NativePathAttributes, APathSurvivesTheXmlArchive)
{
	FNPath path(ConstString(u"/Audio/T\u00E4ke 1.wav"), FPath::kFile);
	path.setFileType(FFileType("Wave File", kWave, "wav", "wav"));
	FMemoryStream stream;
	ASSERT_TRUE(FXmlArchive::writeObjectToStream(&stream, "Root", &path));
	stream.rewind();
	FNPath back;
	ASSERT_TRUE(FXmlArchive::restoreObject(&stream, "Root", &back));
	EXPECT_EQ(text(back.getName()), u"T\u00E4ke 1.wav");
	EXPECT_EQ(text(back.getPath()), u"/Audio/");
	EXPECT_EQ(back.peekFileType().getType(), kWave);
	EXPECT_EQ(text(back.peekFileType().getDescription()), u"Wave File");
}
