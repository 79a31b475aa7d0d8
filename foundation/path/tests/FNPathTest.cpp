// Native paths: parsing portable texts, the native text limit, extensions, standard folders, type
// detection from the disk and the class-factory creators.
#include "foundation/path/FNPath.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/path/INativeFileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

std::string native(const FNPath& path)
{
	char8 buffer[FNPath::kNativePathBytes];
	std::memset(buffer, 'x', sizeof(buffer));
	path.getNativePath(buffer);
	return buffer;
}

// Answers folder questions from the disk, as the native file system does for plain paths.
class DiskFolders : public INativeFileSystem
{
public:
	DiskFolders() { NativeFileSystem::install(this); }
	~DiskFolders() override { NativeFileSystem::install(nullptr); }

	bool isRootText(const ConstString& text) override { return text.length() == 1 && String(text).getChar16(0) == u'/'; }
	bool isAbsolutePath(const FPath* path) override { return path->getPath().getChar16(0) == u'/'; }
	bool makeLegalName(String& name, char16 replacement, bool) override
	{
		return name.replaceChars(u"/*?", replacement ? replacement : u'_');
	}
	bool makeLegalFolderPart(String& folder, char16) override { return folder.replaceChars(u"*", u'x'); }
	bool determineKind(FPath* path) override
	{
		struct stat info;
		if (stat(utf8Of(path).c_str(), &info) != 0)
			return false;
		path->setKindWord(S_ISDIR(info.st_mode) ? FPath::kFolder : FPath::kFile);
		return true;
	}
	bool isFolder(FPath* path) override
	{
		struct stat info;
		++folderQueries;
		return stat(utf8Of(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
	}
	bool exists(FPath* path) override
	{
		struct stat info;
		return stat(utf8Of(path).c_str(), &info) == 0;
	}
	bool createFolder(FPath* path) override
	{
		std::string where = utf8Of(path);
		created.push_back(where);
		return !where.empty() && mkdir(where.c_str(), 0777) == 0;
	}
	FStream* openFile(FPath*, int32, int32*) override { return nullptr; }
	bool closeStream(FStream*) override { return false; }

	static std::string utf8Of(FPath* path)
	{
		char8 buffer[FNPath::kNativePathBytes];
		static_cast<FNPath*>(path)->getNativePath(buffer);
		return buffer;
	}

	int folderQueries = 0;
	std::vector<std::string> created;
};

class FNPathDiskTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/fnpath-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		root = pattern;
	}
	void TearDown() override { std::filesystem::remove_all(root); }

	std::string root;
};

} // namespace

TEST(FNPathTest, PortablePathsAreParsed)
{
	struct Case
	{
		const char8* input;
		const char16* folder;
		const char16* name;
		int32 kind;
	};
	const Case cases[] = {
		{"C:\\Audio\\take.wav", u"C:/Audio/", u"take.wav", 0},
		{"c:/x", u"C:/", u"x", 0},
		{"./a/b/", u"a/", u"b", 0},
		{"/", u"/", u"", 1},
		{"/Users/me/", u"/Users/", u"me", 0},
		{"/top", u"/", u"top", 0},
		{"plain", u"", u"plain", 0},
		{"a\\b/c", u"a\\b/", u"c", 0},
	};
	for (const Case& c : cases)
	{
		FNPath path;
		path.setFromPortablePath(c.input);
		EXPECT_EQ(text(path.getPath()), c.folder) << c.input;
		EXPECT_EQ(text(path.getName()), c.name) << c.input;
		EXPECT_EQ(path.getKindWord(), c.kind) << c.input;
	}

	FNPath untouched(ConstString(u"/keep/me"), 0);
	untouched.setFromPortablePath(nullptr);
	untouched.setFromPortablePath("\xff\xfe");
	EXPECT_EQ(full(untouched), u"/keep/me");
}

TEST(FNPathTest, NamesAreNormalisedToPrecomposedForm)
{
	FNPath path(std::string("/Audio/Caf\x65\xcc\x81.wav")); // "e" + combining acute
	EXPECT_EQ(text(path.getName()), u"Caf\u00e9.wav");
	EXPECT_EQ(native(path), "/Audio/Caf\xc3\xa9.wav");

	FNPath fromWide(ConstString(u"/A\u0308"), 0);
	EXPECT_EQ(text(fromWide.getName()), u"\u00c4");
}

TEST(FNPathTest, NativeTextHoldsAtMost1023Bytes)
{
	std::string longest = "/" + std::string(1022, 'a');
	EXPECT_EQ(native(FNPath(longest)), longest);

	FNPath tooLong(std::string("/") + std::string(1023, 'a'));
	EXPECT_EQ(native(tooLong), "");

	// The folder part and the name reach 1024 characters together.
	FNPath split(ConstString(std::u16string(1000, u'n').c_str()), 0);
	split.setPath(ConstString(std::u16string(23, u'f').c_str()));
	EXPECT_EQ(split.getPath().length() + split.getName().length(), 1024);
	EXPECT_EQ(native(split), "");

	// Under 1024 characters but more than 1023 bytes of UTF-8.
	std::u16string wideName(600, u'\u00e9');
	FNPath multiByte(ConstString((u"/" + wideName).c_str()), 0);
	EXPECT_EQ(native(multiByte), "");

	FNPath pair(ConstString(u"/\U0001F600"), 0);
	EXPECT_EQ(native(pair), "/\xF0\x9F\x98\x80");
	FPath lone(ConstString(u"\xD800x"), ConstString(u"/"), 0);
	EXPECT_EQ(native(FNPath(lone)), "");
}

TEST(FNPathTest, AddExtensionFollowsTheFileType)
{
	FFileType wave("Wave", 0, "wav", "wav");
	FNPath mp3(ConstString(u"/t/take.mp3"), 0);
	mp3.setFileType(wave);
	mp3.addExtension(true);
	EXPECT_EQ(text(mp3.getName()), u"take.wav");
	mp3.addExtension(true);
	EXPECT_EQ(text(mp3.getName()), u"take.wav");

	FNPath kept(ConstString(u"/t/take.mp3"), 0);
	kept.setFileType(wave);
	kept.addExtension(false);
	EXPECT_EQ(text(kept.getName()), u"take.mp3.wav");

	FNPath untyped(ConstString(u"/t/take.mp3"), 0);
	untyped.addExtension(true);
	EXPECT_EQ(text(untyped.getName()), u"take.mp3");

	FNPath longName(ConstString((u"/" + std::u16string(1100, u'n')).c_str()), 0);
	longName.setFileType(wave);
	longName.addExtension(false);
	EXPECT_EQ(longName.getName().length(), 1024);
}

TEST(FNPathTest, AbsoluteAndRootAnswersWithoutAFileSystem)
{
	EXPECT_FALSE(FNPath(ConstString(u"plain"), 0).isAbsolute());
	EXPECT_FALSE(FNPath(ConstString(u"../a/b"), 0).isAbsolute());
	EXPECT_TRUE(FNPath(ConstString(u"/a/b"), 0).isAbsolute());
	EXPECT_TRUE(FNPath(ConstString(u"/"), 0).isRoot());
	EXPECT_EQ(FNPath(ConstString(u"/a"), 0).getFileSize(), 0);
}

TEST(FNPathTest, StandardFolderWithoutABaseGivesTheRootFolderPart)
{
	for (int32 folderType : {int32(FNPath::kEmptyFolder), int32(99)})
	{
		FNPath path(ConstString(u"x.txt"), folderType, FPath::kFile, nullptr, false);
		EXPECT_EQ(text(path.getPath()), u"/");
		EXPECT_EQ(text(path.getName()), u"x.txt");
	}
}

TEST_F(FNPathDiskTest, SettingsFolderLiesUnderXdgConfigHomeAndIsCreatedOnRequest)
{
	DiskFolders fileSystem;
	std::string config = root + "/config";
	ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
	setenv("XDG_CONFIG_HOME", config.c_str(), 1);

	const ConstString presets(u"Presets");
	bool ok = true;
	FNPath missing(ConstString(u"a.xml"), FNPath::kSettingsFolder, FPath::kFile, &presets, false, &ok);
	EXPECT_FALSE(ok);

	FNPath path(ConstString(u"a.xml"), FNPath::kSettingsFolder, FPath::kFile, &presets, true, &ok);
	EXPECT_TRUE(ok);
	std::string folder = native(path);
	const std::string expectedStart = config + "/foundation_path_tests/Presets/a.xml";
	EXPECT_EQ(folder, expectedStart);
	struct stat info;
	EXPECT_EQ(stat((config + "/foundation_path_tests/Presets").c_str(), &info), 0);
	unsetenv("XDG_CONFIG_HOME");
}

TEST_F(FNPathDiskTest, TypeDetectionUsesRegistryExtensionPackagesAndHiddenNames)
{
	static FFileType wave("Wave", 0x57415645, "wav", "wav");
	FFileType::registerFileType(&wave);

	auto touch = [&](const std::string& name) {
		std::ofstream(root + "/" + name) << "x";
		return FNPath(root + "/" + name);
	};
	FNPath take = touch("Take.WAV");
	take.detectFileType(false);
	EXPECT_EQ(take.peekFileType().getType(), 0x57415645);
	EXPECT_EQ(text(take.peekFileType().getDescription()), u"Wave");

	FNPath unknown = touch("file.XYZ");
	unknown.detectFileType(true);
	EXPECT_EQ(text(unknown.peekFileType().getDosType()), u"xyz");
	EXPECT_EQ(text(unknown.peekFileType().getUnixType()), u"xyz");

	FNPath bare = touch("README");
	bare.detectFileType(true);
	EXPECT_EQ(text(bare.peekFileType().getDosType()), u"???");

	FNPath hidden = touch(".settings");
	hidden.detectFileType(false);
	EXPECT_FALSE(hidden.isVisible());

	ASSERT_EQ(mkdir((root + "/Synth.vst3").c_str(), 0755), 0);
	FNPath bundle(root + "/Synth.vst3");
	bundle.detectFileType(false);
	EXPECT_TRUE(bundle.isPackage());
	EXPECT_TRUE(bundle.isFolder());

	FNPath folder(root);
	folder.setKindWord(FPath::kFolder);
	folder.setFileType(wave);
	folder.detectFileType(true);
	EXPECT_FALSE(folder.peekFileType().isValid());

	FFileType::unregisterAllFileTypes();
}

TEST_F(FNPathDiskTest, UndeterminedKindIsAskedOfTheFileSystem)
{
	DiskFolders fileSystem;
	std::u16string folder = std::u16string(root.begin(), root.end());
	FNPath path;
	path.setFullPathInterface(folder.c_str(), -1);
	EXPECT_EQ(path.getKindWord(), FPath::kFolder);
	path.setFullPathInterface((folder + u"/missing").c_str(), -1);
	EXPECT_EQ(path.getKindWord(), FPath::kFile);
}

TEST(FNPathTest, MakeLegalGoesThroughTheFileSystem)
{
	DiskFolders fileSystem;
	FNPath path;
	path.setName(ConstString(u"a?b"));
	path.setPath(ConstString(u"/x*y/"));
	EXPECT_TRUE(path.makeLegal(0));
	EXPECT_EQ(full(path), u"/xxy/a_b");
}

TEST(FNPathTest, ClassFactoryMakesNativePathsByInterfaceId)
{
	for (const FUID* id : {&IPath::iid, &IPath2::iid})
	{
		FUnknown* made = ClassFactory::instance()->createInstance(*id);
		ASSERT_NE(made, nullptr);
		FNPath* path = FNPath::asFNPath(static_cast<IPath2*>(made));
		ASSERT_NE(path, nullptr);
		EXPECT_TRUE(path->getName().isEmpty());
		made->release();
	}

	FNPath source(ConstString(u"/a/b.wav"), 0);
	source.setSizeField(42);
	FNPath* copy = FNPath::createFrom(static_cast<IPath2*>(&source));
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getFileSize(), 42);
	EXPECT_EQ(full(*copy), u"/a/b.wav");
	copy->release();

	FPath plain(ConstString(u"/c/d"), 1);
	FNPath* made = FNPath::createFrom(static_cast<IPath2*>(&plain));
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(full(*made), u"/c/d");
	EXPECT_TRUE(made->isFolder());
	EXPECT_EQ(made->getFileSize(), 0);
	EXPECT_EQ(FNPath::cloneIfNative(static_cast<IPath2*>(&plain)), nullptr);
	made->release();

	IPtr<FNPath> held;
	FNPath::createFrom(static_cast<IPath2*>(&plain), held);
	ASSERT_TRUE(held);
	EXPECT_EQ(full(*held), u"/c/d");
}
