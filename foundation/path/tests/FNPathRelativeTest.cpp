#include "foundation/base/objects/IPtr.h"
#include "foundation/path/FNPath.h"
#include "foundation/path/INativeFileSystem.h"
#include "foundation/path/UniqueFilename.h"

#include <gtest/gtest.h>

#include <set>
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

FNPath folder(const char* utf8)
{
	FNPath path(String(utf8), FPath::kFolder);
	return path;
}

FNPath file(const char* utf8)
{
	return FNPath(String(utf8), FPath::kFile);
}

// Names that exist, by full path.
class KnownItems : public INativeFileSystem
{
public:
	KnownItems() { NativeFileSystem::install(this); }
	~KnownItems() override { NativeFileSystem::install(nullptr); }

	bool isRootText(const ConstString& text) override { return text.length() == 1 && String(text).getChar16(0) == u'/'; }
	bool isAbsolutePath(const FPath* path) override
	{
		return path->getPath().length() > 0 && path->getPath().getChar16(0) == u'/';
	}
	bool makeLegalName(String&, char16, bool) override { return false; }
	bool makeLegalFolderPart(String&, char16) override { return false; }
	bool determineKind(FPath*) override { return false; }
	bool isFolder(FPath* path) override { return folders.count(full(*path)) > 0; }
	bool exists(FPath* path) override { return files.count(full(*path)) > 0 || isFolder(path); }
	bool createFolder(FPath*) override { return false; }
	FStream* openFile(FPath*, int32, int32*) override { return nullptr; }
	bool closeStream(FStream*) override { return false; }

	std::set<std::u16string> files;
	std::set<std::u16string> folders;
};

} // namespace

TEST(FNPathRelative, RelativeFormsAndTheirResolution)
{
	KnownItems fs;
	struct Case
	{
		const char* base;
		const char* target;
		bool targetIsFolder;
		const char16_t* folderPart;
		const char16_t* name;
		int32 parentSteps;
	};
	const Case cases[] = {
		{"/a/b", "/a/c/take.wav", false, u"../c/", u"take.wav", 1},
		{"/a/b", "/a/b/take.wav", false, u"", u"take.wav", 0},
		{"/a/b", "/a/b", true, u"", u".", 0},
		{"/x/y", "/a/take.wav", false, u"../../a/", u"take.wav", 2},
		{"/a", "/a/c/d/take.wav", false, u"c/d/", u"take.wav", 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.target);
		FNPath base = folder(c.base);
		FNPath target = c.targetIsFolder ? folder(c.target) : file(c.target);
		FNPath relative(&base, &target);
		EXPECT_EQ(text(relative.getPath()), c.folderPart);
		EXPECT_EQ(text(relative.getName()), c.name);
		EXPECT_EQ(relative.countParentSteps(), c.parentSteps);
		EXPECT_FALSE(relative.isAbsolute());

		OPtr<FNPath> back = relative.resolve(base);
		ASSERT_TRUE(back);
		EXPECT_EQ(full(*back), full(target));

		FNPath inPlace = target;
		ASSERT_TRUE(inPlace.makeRelativeTo(&base));
		EXPECT_EQ(text(inPlace.getPath()), c.folderPart);
		ASSERT_TRUE(inPlace.makeAbsolute(base));
		EXPECT_EQ(full(inPlace), full(target));
	}
}

TEST(FNPathRelative, AbsoluteAndRelativeInputsAreRefused)
{
	KnownItems fs;
	FNPath base = folder("/a/b");
	FNPath relative = file("/a/c/take.wav");
	ASSERT_TRUE(relative.makeRelativeTo(&base));
	const std::u16string before = full(relative);
	EXPECT_FALSE(relative.makeRelativeTo(&base));
	EXPECT_EQ(full(relative), before);

	FNPath absolute = file("/a/take.wav");
	EXPECT_EQ(absolute.resolve(base), nullptr);
	EXPECT_FALSE(absolute.makeAbsolute(base));

	FNPath notAFolder = file("/a/b");
	EXPECT_FALSE(absolute.makeRelativeTo(&notAFolder));
	EXPECT_FALSE(absolute.makeRelativeTo(nullptr));
	EXPECT_EQ(full(absolute), u"/a/take.wav");
}

TEST(FNPathRelative, InnerParentStepsAreFolded)
{
	KnownItems fs;
	FNPath relative = file("/a/c/take.wav");
	FNPath base = folder("/a/b");
	ASSERT_TRUE(relative.makeRelativeTo(&base));
	relative.setPath(String("../c/../d/./e/"));
	OPtr<FNPath> resolved = relative.resolve(base);
	ASSERT_TRUE(resolved);
	EXPECT_EQ(full(*resolved), u"/a/d/e/take.wav");
}

TEST(FNPathRelative, MakeUniqueNamesAFreeItem)
{
	KnownItems fs;
	fs.folders.insert(u"/rec");
	fs.files.insert(u"/rec/Untitled.wav");

	FNPath named = file("/rec/Untitled.wav");
	ASSERT_TRUE(named.makeUnique(nullptr));
	EXPECT_EQ(text(named.getName()), u"Untitled-01.wav");

	FNPath plain = file("/rec/Take");
	ASSERT_TRUE(plain.makeUnique(nullptr));
	EXPECT_EQ(text(plain.getName()), u"Take");

	fs.files.insert(u"/rec/Take");
	fs.files.insert(u"/rec/Take-01");
	ASSERT_TRUE(plain.makeUnique(nullptr));
	EXPECT_EQ(text(plain.getName()), u"Take-02");
}

TEST(FNPathRelative, TooLongNamesFailWithAQuestionMark)
{
	KnownItems fs;
	std::string longFolder = "/";
	while (longFolder.size() < 1030)
		longFolder += "abcdefghi/";
	FNPath path = file((longFolder + "take.wav").c_str());
	EXPECT_FALSE(path.makeUnique(nullptr));
	EXPECT_EQ(text(path.getName()), u"?.wav");
}
