// Path values: splitting, walking, extensions, ordering, hashing and the IPath2 face.
#include "foundation/path/FPath.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;

namespace {

std::u16string text(const String& s)
{
	return std::u16string(s.wideText(), static_cast<std::size_t>(s.length()));
}

std::u16string full(const FPath& path)
{
	String result;
	path.getFullPath(result);
	return text(result);
}

struct Parts
{
	std::u16string folder;
	std::u16string name;
};

Parts parts(const FPath& path)
{
	return {text(path.getPath()), text(path.getName())};
}

} // namespace

TEST(FPathTest, SetFullPathSplitsFolderPartAndName)
{
	struct Case
	{
		const char16* input;
		int32 kind;
		const char16* folder;
		const char16* name;
		const char16* full;
		int32 kindAfter;
	};
	const Case cases[] = {
		{u"/Users/me/file.txt", 0, u"/Users/me/", u"file.txt", u"/Users/me/file.txt", 0},
		{u"/Users/me/", 1, u"/Users/", u"me", u"/Users/me", 1},
		{u"/", 0, u"/", u"", u"/", 1},
		{u"file.txt", 0, u"file.txt", u"", u"file.txt", 0},
		{u"", 0, u"", u"", u"", 0},
		{u"a//", 1, u"a/", u"", u"a/", 1},
	};
	for (const Case& c : cases)
	{
		FPath path(ConstString(u"old"), ConstString(u"/x/"), 0);
		EXPECT_TRUE(path.setFullPath(ConstString(c.input), c.kind));
		EXPECT_EQ(text(path.getPath()), c.folder) << std::string(c.input, c.input + 1);
		EXPECT_EQ(text(path.getName()), c.name);
		EXPECT_EQ(full(path), c.full);
		EXPECT_EQ(path.getKindWord(), c.kindAfter);
	}
}

TEST(FPathTest, DescendAndAscendWalkTheTree)
{
	FPath path(ConstString(u""), ConstString(u"/a"), 1);
	path.descend(ConstString(u"b"), 1);
	EXPECT_EQ(parts(path).folder, u"/a/");
	EXPECT_EQ(parts(path).name, u"b");
	path.descend(ConstString(u"c.wav"), 0);
	EXPECT_EQ(parts(path).folder, u"/a/b/");
	EXPECT_EQ(parts(path).name, u"c.wav");
	EXPECT_EQ(path.getKindWord(), 0);

	const std::u16string expected[][2] = {{u"/a/", u"b"}, {u"/", u"a"}, {u"/", u""}};
	for (const auto& step : expected)
	{
		EXPECT_TRUE(path.ascend());
		EXPECT_EQ(parts(path).folder, step[0]);
		EXPECT_EQ(parts(path).name, step[1]);
		EXPECT_TRUE(path.isFolder());
	}
	EXPECT_FALSE(path.ascend());
	EXPECT_EQ(path.getKindWord(), FPath::kFolder);

	FPath root(ConstString(u"/"), 0);
	EXPECT_FALSE(root.ascend());
	EXPECT_EQ(root.getKindWord(), FPath::kFolder);
	EXPECT_TRUE(root.isRoot());
}

TEST(FPathTest, ExtensionRules)
{
	String result;
	FPath take1(ConstString(u"take 1.wav"), ConstString(u"/"), 0);
	ASSERT_TRUE(take1.getExtension(result));
	EXPECT_EQ(text(result), u"wav");

	FPath final(ConstString(u"take.1 final"), ConstString(u"/"), 0);
	EXPECT_FALSE(final.getExtension(result));
	final.getNameWithoutExtension(result, false);
	EXPECT_EQ(text(result), u"take.1 final");

	FPath typed(ConstString(u"take.mp3"), ConstString(u"/"), 0);
	typed.setFileType(FFileType("Wave", 0, "wav", "wav"));
	EXPECT_FALSE(typed.getExtension(result));
	typed.getNameWithoutExtension(result, false);
	EXPECT_EQ(text(result), u"take");
	typed.setName(ConstString(u"take.WAV"));
	ASSERT_TRUE(typed.getExtension(result));
	EXPECT_EQ(text(result), u"WAV");

	FPath dotName(ConstString(u".wav"), ConstString(u"/"), 0);
	ASSERT_TRUE(dotName.getExtension(result));
	EXPECT_EQ(text(result), u"wav");
	dotName.getNameWithoutExtension(result, true);
	EXPECT_EQ(text(result), u"");

	FPath trailingDot(ConstString(u"a."), ConstString(u"/"), 0);
	ASSERT_TRUE(trailingDot.getExtension(result));
	EXPECT_EQ(text(result), u"");
}

TEST(FPathTest, CompareOrdersSlashFirstAndIgnoresCase)
{
	FPath ab(ConstString(u"/a/b"), 0);
	FPath aDashB(ConstString(u"/a-b"), 0);
	EXPECT_LT(ab.compare(&aDashB), 0);
	EXPECT_GT(aDashB.compare(&ab), 0);

	FPath upper(ConstString(u"/A/b"), 0);
	FPath lower(ConstString(u"/a/B"), 0);
	EXPECT_EQ(upper.compare(&lower), 0);
	EXPECT_TRUE(upper.isEqual(&lower));
	EXPECT_NE(upper.hash(1u << 20), lower.hash(1u << 20));

	FPath shorter(ConstString(u"/a"), 0);
	EXPECT_LT(shorter.compare(&ab), 0);
	FPath b(ConstString(u"/b"), 0);
	EXPECT_LT(ab.compare(&b), 0);

	// Characters above 255 compare through the Unicode case mapping.
	FPath cyrillic(ConstString(u"/\u0416\u0414"), 0);
	FPath cyrillicLower(ConstString(u"/\u0436\u0434"), 0);
	EXPECT_EQ(cyrillic.compare(&cyrillicLower), 0);

	CmObject notAPath;
	EXPECT_EQ(ab.compare(&notAPath), -1);
}

// h = (h * 64 + unit) mod size over the folder's then the name's UTF-16 units, in 32 bits; values worked out by hand.
TEST(FPathTest, HashFollowsTheFormulaOverFolderAndName)
{
	struct Case
	{
		const char16* folder;
		const char16* name;
		uint32 size;
		uint32 expected;
	};
	const Case cases[] = {
	    {u"/a/", u"b", 1009, 723},
	    {u"/Recordings/", u"\u00dcber take.wav", 65521, 32796},
	    {u"/x/", u"song-07.wav", 4000000000u, 935299254}, // the shift runs past 32 bits
	};
	for (const Case& c : cases)
	{
		FPath path{ConstString(c.name), ConstString(c.folder), 0};
		EXPECT_EQ(path.hash(c.size), c.expected) << c.size;
		EXPECT_EQ(path.hash(0), 0u);
	}
}

TEST(FPathTest, IsDescendantOf)
{
	FPath abc(ConstString(u"/a/b/c"), 0);
	FPath ab(ConstString(u"/a/b"), 1);
	FPath abSlash(ConstString(u"b/"), ConstString(u"/a/"), 1); // full text "/a/b/"
	FPath abcUpper(ConstString(u"/A/B"), 1);
	FPath abcSibling(ConstString(u"/a/bc"), 0);
	EXPECT_TRUE(abc.isDescendantOf(&ab));
	EXPECT_TRUE(abc.isDescendantOf(&abSlash));
	EXPECT_TRUE(abc.isDescendantOf(&abcUpper));
	EXPECT_FALSE(abcSibling.isDescendantOf(&ab));
	EXPECT_FALSE(abc.isDescendantOf(&abc));
	EXPECT_FALSE(ab.isDescendantOf(&abc));
	EXPECT_FALSE(abc.isDescendantOf(nullptr));
}

TEST(FPathTest, KindTestsAcceptTheMarkBit)
{
	FPath path;
	const struct
	{
		uint16 kind;
		bool file, folder, link, package;
		int32 interfaceKind;
	} cases[] = {
		{0, true, false, false, false, 0},       {0x100, true, false, false, false, 0},
		{1, false, true, false, false, 1},       {0x101, false, true, false, false, 1},
		{2, false, false, true, false, 2},       {3, false, true, false, true, 1},
		{0x8000, false, false, false, false, -7},
	};
	for (const auto& c : cases)
	{
		path.setKindWord(c.kind);
		EXPECT_EQ(path.isFile(), c.file);
		EXPECT_EQ(path.isFolder(), c.folder);
		EXPECT_EQ(path.isLink(), c.link);
		EXPECT_EQ(path.isPackage(), c.package);
		int32 reported = -7;
		EXPECT_EQ(path.getKind(&reported), resultOk);
		EXPECT_EQ(reported, c.interfaceKind);
	}
}

TEST(FPathTest, InterfaceFaceAndCopies)
{
	FPath* path = new FPath(ConstString(u"/a/take.wav"), 0);
	IPath* face = nullptr;
	ASSERT_EQ(path->queryInterface(IPath::iid.toTUID(), reinterpret_cast<void**>(&face)), resultOk);
	IPath2* face2 = nullptr;
	ASSERT_EQ(path->queryInterface(IPath2::iid.toTUID(), reinterpret_cast<void**>(&face2)), resultOk);
	EXPECT_EQ(static_cast<IPath*>(face2), face);

	char16 buffer[FPath::kMaxPathUnits];
	face->getFullPath16(buffer);
	EXPECT_EQ(std::u16string(buffer), u"/a/take.wav");
	EXPECT_EQ(face2->getExtension16(buffer), resultOk);
	EXPECT_EQ(std::u16string(buffer), u"wav");
	face2->getNameWithoutExtension16(buffer);
	EXPECT_EQ(std::u16string(buffer), u"take");

	// A copy made through another object's IPath face.
	FPath copy(face);
	EXPECT_EQ(full(copy), u"/a/take.wav");
	EXPECT_EQ(copy.getKindWord(), 0);
	EXPECT_EQ(text(copy.peekFileType().getDosType()), u"wav");

	EXPECT_EQ(face->ascendInterface(), resultOk); // "/" and "a"
	EXPECT_EQ(face->ascendInterface(), resultOk); // "/"
	EXPECT_EQ(face->ascendInterface(), resultFalse);

	IPath2* cloned = nullptr;
	ASSERT_EQ(face2->cloneInterface(&cloned), resultOk);
	ASSERT_NE(cloned, nullptr);
	cloned->getFullPath16(buffer);
	EXPECT_EQ(std::u16string(buffer), u"/");
	cloned->release();

	face->release();
	face2->release();
	EXPECT_EQ(path->release(), 0u);
}

TEST(FPathTest, LongExtensionIsRefusedByTheInterface)
{
	std::u16string name = u"x." + std::u16string(32, u'e');
	FPath path(ConstString(name.c_str()), ConstString(u"/"), 0);
	char16 buffer[64] = {u'!', 0};
	EXPECT_EQ(path.getExtension16(buffer), resultFalse);
	EXPECT_EQ(buffer[0], u'!');
	name.pop_back();
	path.setName(ConstString(name.c_str()));
	EXPECT_EQ(path.getExtension16(buffer), resultOk);
}

TEST(FPathTest, TextsThatDoNotFitTheInterfaceBufferAreRefused)
{
	std::u16string name(1020, u'n');
	FPath path(ConstString(name.c_str()), ConstString(u"/abc/"), 0);
	std::u16string buffer(FPath::kMaxPathUnits + 16, u'!');
	EXPECT_EQ(path.getFullPath16(buffer.data()), resultFalse);
	EXPECT_EQ(buffer[0], 0);
	EXPECT_EQ(buffer[1], u'!');
	EXPECT_EQ(path.getName16(buffer.data()), resultOk);
	EXPECT_EQ(std::u16string(buffer.c_str()), name);
}

TEST(FPathTest, FileTypeOfFoldersAndPlainDetection)
{
	FPath folder(ConstString(u"/a/b"), 1);
	EXPECT_EQ(text(folder.getFileType().getDescription()), u"Directory");

	FPath file(ConstString(u"/a/Take.WAV"), 0);
	EXPECT_EQ(text(file.getFileType().getDosType()), u"wav");
	EXPECT_EQ(text(file.getFileType().getUnixType()), u"wav");
	FPath bare(ConstString(u"/a/README"), 0);
	EXPECT_EQ(text(bare.getFileType().getDosType()), u"???");
}

TEST(FPathTest, ConstructorsFromNameAndBase)
{
	FPath base(ConstString(u"/music/takes"), 1);
	FPath inside(ConstString(u"a.wav"), base, 0);
	EXPECT_EQ(full(inside), u"/music/takes/a.wav");
	FPath besideFile(ConstString(u"b.wav"), inside, 0);
	EXPECT_EQ(full(besideFile), u"/music/takes/b.wav");
	FPath inRoot(ConstString(u"c.wav"), FPath(ConstString(u"/"), 1), 0);
	EXPECT_EQ(full(inRoot), u"/c.wav");
	FPath unicode(ConstString(u"/m\u00fcsik/\u00e9.wav"), 0);
	EXPECT_EQ(unicode.getFullPathUtf8(), "/m\xC3\xBCsik/\xC3\xA9.wav");
	EXPECT_TRUE(FPath().isAbsolute());
	EXPECT_FALSE(FPath(ConstString(u"a/b"), 0).isAbsolute());
}

TEST(FPathTest, PathTextHelpers)
{
	EXPECT_LT(PathText::comparePathText(ConstString("/a/b"), ConstString("/a-b"), false), 0);
	EXPECT_EQ(PathText::comparePathText(ConstString("/A/b"), ConstString("/a/B"), true), 0);
	EXPECT_NE(PathText::comparePathText(ConstString("/A/b"), ConstString("/a/B"), false), 0);
	EXPECT_EQ(PathText::comparePathText(ConstString("/a/bX"), ConstString("/a/bY"), false, 4), 0);

	String volume, rest;
	ASSERT_TRUE(PathText::splitVolumePath(ConstString("/volumes/Data/x/y.wav"), volume, rest));
	EXPECT_EQ(text(volume), u"Data");
	EXPECT_EQ(text(rest), u"x/y.wav");
	EXPECT_FALSE(PathText::splitVolumePath(ConstString("/Users/x"), volume, rest));

	String wrapped(ConstString(u"/aaaa/bbbb/cccc"));
	PathText::wrapPathText(wrapped, 8);
	EXPECT_EQ(text(wrapped), u"/aaaa/\nbbbb/\ncccc");
}
