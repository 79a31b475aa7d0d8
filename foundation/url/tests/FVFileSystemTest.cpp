// The virtual file system over a native folder and over container files: path mapping, the
// writable flag, listing, container handlers and copying folders between file systems.
#include "foundation/filesystem/FFileIterator.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/filesystem/tests/TempFolder.h"
#include "foundation/path/FFileType.h"
#include "foundation/path/FNPath.h"
#include "foundation/stream/FStream.h"
#include "foundation/url/FVFileSystem.h"
#include "foundation/url/FVfsHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace Morvellan;
using TestSupport::TempFolder;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

std::string text(const String& value)
{
	String copy(value);
	copy.convertToNarrow();
	return copy.narrowText() ? copy.narrowText() : "";
}

std::string fullText(FPath* path)
{
	String full;
	path->getFullPath(full);
	return text(full);
}

OPtr<FNPath> folderPath(const std::string& native)
{
	return OPtr<FNPath>(new FNPath(ConstString(native.c_str()), FPath::kFolder));
}

FPath relative(const char* path, int32 kind = FPath::kFile)
{
	return FPath(ConstString(path), kind);
}

// ---- container handlers --------------------------------------------------------------------------

FFileType packType("Test Pack", 0, "orvpk");
int firstAsked = 0;
int secondAsked = 0;

FFileSystem* failingCreator(FPath*)
{
	++firstAsked;
	return nullptr;
}

FFileSystem* nativeCreator(FPath*)
{
	++secondAsked;
	return &FNFileSystem::instance();
}

void registerPackHandlers()
{
	static bool done = [] {
		FVfsHandler::registerVfsHandler(&packType, &failingCreator);
		FVfsHandler::registerVfsHandler(&packType, &nativeCreator);
		return true;
	}();
	(void)done;
}

} // namespace

TEST(FVFileSystem, NativeFolderMapsPathsBelowItsRootAndBack)
{
	TempFolder temp;
	std::string rootText = temp / "a/b";
	std::filesystem::create_directories(rootText);
	FVFileSystem vfs(folderPath(rootText), false);
	ASSERT_TRUE(vfs.hasFileSystem());

	FPath file = relative("c/d.txt");
	OPtr<FPath> mapped = vfs.mapPath(&file);
	ASSERT_TRUE(mapped);
	EXPECT_TRUE(mapped->isTypeOf("FNPath", true));
	EXPECT_EQ(fullText(mapped), rootText + "/c/d.txt");
	EXPECT_EQ(mapped->getKindWord(), FPath::kFile);

	FPath folder = relative("c/e/", FPath::kFolder);
	OPtr<FPath> mappedFolder = vfs.mapPath(&folder);
	EXPECT_EQ(fullText(mappedFolder), rootText + "/c/e");
	EXPECT_TRUE(mappedFolder->isFolder());

	FPath top = relative("/", FPath::kFolder);
	OPtr<FPath> mappedTop = vfs.mapPath(&top);
	EXPECT_EQ(fullText(mappedTop), rootText);

	FNPath item(ConstString((rootText + "/c/e.txt").c_str()), FPath::kFile);
	OPtr<FPath> back = vfs.unmapPath(&item);
	EXPECT_FALSE(back->isTypeOf("FNPath", true));
	EXPECT_EQ(text(back->getName()), "e.txt");
	EXPECT_EQ(text(back->getPath()), "/c/");
	EXPECT_EQ(back->getKindWord(), FPath::kFile);
}

TEST(FVFileSystem, PathsThatWouldLeaveTheRootAreRefused)
{
	TempFolder temp;
	std::filesystem::create_directories(temp / "root");
	writeFile(temp / "secret.txt", "s");
	FVFileSystem vfs(folderPath(temp / "root"), false);
	FPath escape = relative("../secret.txt");
	EXPECT_EQ(vfs.mapPath(&escape), nullptr);
	EXPECT_FALSE(vfs.exists(&escape));
	EXPECT_EQ(vfs.openFile(&escape, 0, nullptr), nullptr);
	EXPECT_FALSE(vfs.deleteFile(&escape));
	EXPECT_EQ(readFile(temp / "secret.txt"), "s");
}

TEST(FVFileSystem, ReadOnlyRefusesChangesButReadsCopiesAndLists)
{
	TempFolder temp;
	writeFile(temp / "root/c/d.txt", "data");
	FVFileSystem vfs(folderPath(temp / "root"), true);
	FPath file = relative("c/d.txt");
	FPath other = relative("c/x.txt");
	FPath folder = relative("c/new", FPath::kFolder);
	FPath sub = relative("c", FPath::kFolder);

	EXPECT_EQ(vfs.createFile(&other, 0, nullptr), nullptr);
	EXPECT_FALSE(vfs.deleteFile(&file));
	EXPECT_FALSE(vfs.rename(&file, ConstString("y.txt")));
	EXPECT_FALSE(vfs.move(&file, &other, false));
	EXPECT_FALSE(vfs.createFolder(&folder));
	EXPECT_FALSE(vfs.deleteFolder(&sub, true));
	EXPECT_TRUE(std::filesystem::exists(temp / "root/c/d.txt"));

	EXPECT_TRUE(vfs.exists(&file));
	EXPECT_EQ(vfs.getFileSize(&file), 4);
	FStream* stream = vfs.openFile(&file, 0, nullptr);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(vfs.getStreamSize(stream), 4);
	EXPECT_TRUE(vfs.closeStream(stream));
	EXPECT_EQ(vfs.copy(&file, &other, nullptr, nullptr), &other);
	EXPECT_EQ(readFile(temp / "root/c/x.txt"), "data");

	OPtr<FFileIterator> iterator = vfs.createIterator(&sub, true, true);
	ASSERT_TRUE(iterator);
	std::set<std::string> names;
	while (FPath* entry = iterator->next())
	{
		EXPECT_EQ(entry, iterator->current());
		EXPECT_EQ(text(entry->getPath()), "/c/");
		names.insert(text(entry->getName()));
	}
	EXPECT_EQ(names, (std::set<std::string>{"d.txt", "x.txt"}));
	FPath missing = relative("nothing", FPath::kFolder);
	EXPECT_EQ(vfs.createIterator(&missing, true, true), nullptr);

	vfs.setWritable(true);
	EXPECT_TRUE(vfs.rename(&other, ConstString("y.txt")));
	EXPECT_TRUE(std::filesystem::exists(temp / "root/c/y.txt"));
	EXPECT_TRUE(vfs.createFolder(&folder));
	EXPECT_TRUE(std::filesystem::is_directory(temp / "root/c/new"));
	FStream* created = vfs.createFile(&other, 0, nullptr);
	ASSERT_NE(created, nullptr);
	EXPECT_TRUE(vfs.closeStream(created));
	EXPECT_TRUE(vfs.deleteFile(&other));
}

TEST(FVFileSystem, ContainerFilesUseOnlyTheFirstHandlerOfTheirType)
{
	registerPackHandlers();
	TempFolder temp;
	writeFile(temp / "skin.orvpk", "pack");
	firstAsked = secondAsked = 0;
	OPtr<FNPath> pack = new FNPath(ConstString((temp / "skin.orvpk").c_str()), FPath::kFile);
	pack->setFileType(packType);
	FVFileSystem vfs(pack, false);
	EXPECT_EQ(firstAsked, 1);
	EXPECT_EQ(secondAsked, 0);
	EXPECT_FALSE(vfs.hasFileSystem());

	FPath any = relative("skin.xml");
	EXPECT_FALSE(vfs.exists(&any));
	EXPECT_EQ(vfs.openFile(&any, 0, nullptr), nullptr);
	EXPECT_EQ(vfs.copy(&any, &any, nullptr, nullptr), nullptr);
	EXPECT_EQ(vfs.getFileSize(&any), 0);
	String name(u"x");
	EXPECT_FALSE(vfs.getVolumeName(&any, name));
	EXPECT_TRUE(name.isEmpty());
	EXPECT_EQ(vfs.createIterator(&any, true, true), nullptr);

	OPtr<FNPath> plain = new FNPath(ConstString((temp / "notes.txt").c_str()), FPath::kFile);
	writeFile(temp / "notes.txt", "n");
	FVFileSystem none(plain, false);
	EXPECT_FALSE(none.hasFileSystem());

	// Only native paths are taken for folders.
	FPath notNative(ConstString(temp.root.c_str()), FPath::kFolder);
	FVFileSystem refused(&notNative, false);
	EXPECT_FALSE(refused.hasFileSystem());
}

TEST(FVFileSystem, CopyFolderCopiesTheTreeBetweenFileSystems)
{
	TempFolder temp;
	writeFile(temp / "from/a.txt", "A");
	writeFile(temp / "from/sub/b.txt", "B");
	writeFile(temp / "to/a.txt", "old");
	std::filesystem::create_directories(temp / "from/empty");
	FVFileSystem source(folderPath(temp / "from"), true);
	FVFileSystem target(folderPath(temp / "to"), false);
	FPath top = relative("/", FPath::kFolder);
	EXPECT_TRUE(FVFileSystem::copyFolder(&source, &top, &target, nullptr));
	EXPECT_EQ(readFile(temp / "to/a.txt"), "A");
	EXPECT_EQ(readFile(temp / "to/sub/b.txt"), "B");
	EXPECT_TRUE(std::filesystem::is_directory(temp / "to/empty"));

	std::filesystem::create_directories(temp / "locked");
	FVFileSystem readOnlyTarget(folderPath(temp / "locked"), true);
	EXPECT_FALSE(FVFileSystem::copyFolder(&source, &top, &readOnlyTarget, nullptr));
	EXPECT_TRUE(std::filesystem::is_empty(temp / "locked"));
}

TEST(FVFileSystem, GivenFileSystemIsUsedWithoutMapping)
{
	TempFolder temp;
	writeFile(temp / "f.txt", "1");
	FVFileSystem vfs(&FNFileSystem::instance(), true);
	ASSERT_TRUE(vfs.hasFileSystem());
	FNPath file(ConstString((temp / "f.txt").c_str()), FPath::kFile);
	OPtr<FPath> mapped = vfs.mapPath(&file);
	EXPECT_EQ(fullText(mapped), temp / "f.txt");
	EXPECT_TRUE(vfs.exists(&file));
	EXPECT_STREQ(vfs.className(), "FVFileSystem");
	EXPECT_TRUE(vfs.isTypeOf("FFileSystem", true));
}
