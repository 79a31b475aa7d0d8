// Archive URL texts: schemes, keys, root URLs and inner paths.
#include "foundation/filesystem/ArchiveUrl.h"

#include "foundation/path/FPath.h"

#include <gtest/gtest.h>

namespace Morvellan {
namespace {

std::string utf8(const String& text)
{
	FPath path(text, FPath::kFile);
	return path.getFullPathUtf8();
}

struct KeyCase
{
	const char16* text;
	bool found;
	const char16* key;
};

TEST(ArchiveUrl, KeysOfTexts)
{
	const KeyCase cases[] = {
		{u"tonpak://0a1b/x.wav", true, u"0A1B"},
		{u"tonpak://0A1B/x.wav", true, u"0A1B"},
		{u"tonpak://K/in/f.wav", true, u"K"},
		{u"tonpak:///x", true, u""},
		{u"tonpak://", false, u""},
		{u"ab/c://d", false, u""},
		{u"abcdefghijklm://k/x", false, u""}, // "://" at index 13
		{u"vfs:///A.pak//in/f.wav", true, u"/A.pak"},
		{u"vfs:///x.pak//inner.pak//f.wav", true, u"vfs:///x.pak//inner.pak"},
		{u"vfs:///only", true, u"/only"},
	};
	for (const KeyCase& c : cases)
	{
		String key;
		EXPECT_EQ(ArchiveUrl::getArchiveKeyFromText(ConstString(c.text), key), c.found) << utf8(String(c.text));
		if (c.found)
		{
			EXPECT_EQ(key.compare(ConstString(c.key)), 0) << utf8(String(c.text)) << " -> " << utf8(key);
		}
	}
}

TEST(ArchiveUrl, SchemeNeedsOneToTwelveCharacters)
{
	String scheme;
	EXPECT_TRUE(ArchiveUrl::getSchemeFromText(ConstString(u"ab/c://d"), scheme));
	EXPECT_EQ(scheme.compare(ConstString(u"ab/c")), 0);
	EXPECT_TRUE(ArchiveUrl::getSchemeFromText(ConstString(u"abcdefghijkl://x"), scheme));
	EXPECT_FALSE(ArchiveUrl::getSchemeFromText(ConstString(u"abcdefghijklm://x"), scheme));
	EXPECT_FALSE(ArchiveUrl::getSchemeFromText(ConstString(u"://x"), scheme));
}

TEST(ArchiveUrl, RootUrlAndInnerPathOfTonpakPath)
{
	FPath path(ConstString(u"tonpak://K/in/f.wav"), FPath::kFile);
	String root;
	ASSERT_TRUE(ArchiveUrl::getArchiveRootUrl(&path, root));
	EXPECT_EQ(root.compare(ConstString(u"tonpak://K")), 0) << utf8(root);
	FPath* inner = ArchiveUrl::getInnerPath(&path);
	ASSERT_NE(inner, nullptr);
	EXPECT_EQ(inner->getFullPathUtf8(), "/in/f.wav");
	inner->release();
	EXPECT_TRUE(ArchiveUrl::isArchiveUrl(&path));
}

TEST(ArchiveUrl, VfsPathKeepsCaseAndWholeTextAsInnerPath)
{
	FPath path(ConstString(u"vfs:///A.pak//in/f.wav"), FPath::kFile);
	String key;
	ASSERT_TRUE(ArchiveUrl::getArchivePath(&path, key));
	EXPECT_EQ(key.compare(ConstString(u"/A.pak")), 0) << utf8(key);
	FPath* inner = ArchiveUrl::getInnerPath(&path);
	ASSERT_NE(inner, nullptr);
	EXPECT_EQ(inner->getFullPathUtf8(), "vfs:///A.pak//in/f.wav");
	inner->release();
}

TEST(ArchiveUrl, FileUrlRootIsSchemeAlone)
{
	FPath path(ConstString(u"file:///Users/a"), FPath::kFile);
	String root;
	ASSERT_TRUE(ArchiveUrl::getArchiveRootUrl(&path, root));
	EXPECT_EQ(root.compare(ConstString(u"file://")), 0) << utf8(root);
}

TEST(ArchiveUrl, RootTextsPrefixesAndVfsContainers)
{
	EXPECT_TRUE(ArchiveUrl::isArchiveRootText(ConstString(u"tonpak://K/")));
	EXPECT_TRUE(ArchiveUrl::isArchiveRootText(ConstString(u"tonpak://K")));
	EXPECT_FALSE(ArchiveUrl::isArchiveRootText(ConstString(u"tonpak://K/a")));
	EXPECT_FALSE(ArchiveUrl::hasArchivePrefix(ConstString(u"Tonpak:x")));
	EXPECT_TRUE(ArchiveUrl::hasArchivePrefix(ConstString(u"archive:x")));

	FPath container(ConstString(u"vfs:///x.pak//a.mxf"), FPath::kFile);
	FPath plain(ConstString(u"/Users/a/b.mxf"), FPath::kFile);
	EXPECT_FALSE(ArchiveUrl::isNotVfsContainerFile(&container));
	EXPECT_TRUE(ArchiveUrl::isNotVfsContainerFile(&plain));
	EXPECT_TRUE(ArchiveUrl::isNotVfsContainerFile(nullptr));
}

} // namespace
} // namespace Morvellan
