// Folder listings and walks: what is listed, with which kind and flags, and where the walker does
// not go.
#include "foundation/filesystem/FNFileIterator.h"

#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/filesystem/FNFolderWalker.h"
#include "foundation/filesystem/tests/TempFolder.h"
#include "foundation/path/FNPath.h"
#include "foundation/stream/FStream.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sys/stat.h>

namespace Morvellan {
namespace {

using TestSupport::TempFolder;
using TestSupport::writeFile;

namespace fs = std::filesystem;

struct Seen
{
	uint16 kind;
	bool hidden;
};

std::map<std::string, Seen> list(FNFileIterator& iterator)
{
	std::map<std::string, Seen> result;
	while (FPath* entry = iterator.next())
	{
		FNPath copy(*entry);
		copy.setPath(ConstString(u""));
		result[copy.getFullPathUtf8()] = {entry->getKindWord(), (entry->getFlags() & FPath::kHidden) != 0};
	}
	return result;
}

FNPath folderPath(const std::string& text)
{
	FNPath path(text);
	path.setKindWord(FPath::kFolder);
	return path;
}

TEST(NativeFolderIterator, ListsKindsAndHiddenFlagsAndPassesOverWhatCannotBeUsed)
{
	TempFolder temp;
	std::string dir = temp / "list";
	writeFile(dir + "/file.txt", "1234");
	writeFile(dir + "/.hidden", "");
	fs::create_directories(dir + "/sub");
	fs::create_directories(dir + "/Tool.app/Contents");
	fs::create_directory_symlink(dir + "/sub", dir + "/link");
	fs::create_symlink(dir + "/nowhere", dir + "/dangling");
	::mkfifo((dir + "/pipe").c_str(), 0600);
	// "e" followed by a combining acute accent.
	writeFile(dir + "/caf\x65\xcc\x81.txt", "");

	FNPath folder = folderPath(dir);
	FNFileIterator iterator(&folder, false, true);
	std::map<std::string, Seen> seen = list(iterator);

	std::map<std::string, Seen> expected = {
		{"file.txt", {FPath::kFile, false}},  {".hidden", {FPath::kFile, true}},
		{"sub", {FPath::kFolder, false}},     {"Tool.app", {FPath::kPackage, false}},
		{"link", {FPath::kLink, false}},      {"caf\xc3\xa9.txt", {FPath::kFile, false}},
	};
	std::string names;
	for (const auto& [name, info] : seen)
		names += name + " ";
	ASSERT_EQ(seen.size(), expected.size()) << names;
	for (const auto& [name, want] : expected)
	{
		ASSERT_TRUE(seen.count(name)) << name;
		EXPECT_EQ(seen[name].kind, want.kind) << name;
		EXPECT_EQ(seen[name].hidden, want.hidden) << name;
	}
}

// Names stored decomposed (as copies from other systems are) or not in UTF-8 are shown precomposed or with
// U+FFFD, and the paths handed out still open, exist, list and delete.
TEST(NativeFolderIterator, EntriesWhoseNamesAreNotStoredPrecomposedStillReachTheirFiles)
{
	TempFolder temp;
	std::string dir = temp / "names";
	writeFile(dir + "/Caf\x65\xcc\x81.txt", "decomposed");
	writeFile(dir + "/bad\xff.txt", "latin");
	writeFile(dir + "/Re\xcc\x81sume\xcc\x81/inner.txt", "inside");
	FNFileSystem& files = FNFileSystem::instance();

	FNPath folder = folderPath(dir);
	FNFileIterator iterator(&folder, false, true);
	std::map<std::string, std::string> contents;
	std::vector<IPtr<FNPath>> found;
	while (FPath* entry = iterator.next())
	{
		found.push_back(IPtr<FNPath>(static_cast<FNPath*>(entry->clone())));
		found.back()->release(); // the holder keeps the clone's only reference
	}
	ASSERT_EQ(found.size(), 3u);
	for (const IPtr<FNPath>& entry : found)
	{
		FNPath nameOnly(*entry);
		nameOnly.setPath(ConstString(u""));
		std::string shown = nameOnly.getFullPathUtf8();
		EXPECT_TRUE(files.exists(entry)) << shown;
		if (entry->getKindWord() == FPath::kFolder)
		{
			EXPECT_EQ(shown, "R\xc3\xa9sum\xc3\xa9");
			FNFileIterator inside(entry, false, true);
			FPath* inner = inside.next();
			ASSERT_NE(inner, nullptr);
			EXPECT_TRUE(files.exists(inner));
			FNPath child(ConstString(u"inner.txt"), *entry, FPath::kFile);
			EXPECT_TRUE(files.exists(&child));
			EXPECT_TRUE(child.isEqual(inner));
			continue;
		}
		FStream* stream = files.openFile(entry, 0, nullptr);
		ASSERT_NE(stream, nullptr) << shown;
		char bytes[32] = {};
		int64 got = stream->readRaw(bytes, sizeof(bytes));
		files.closeStream(stream);
		contents[shown] = std::string(bytes, got > 0 ? size_t(got) : 0);
		FNPath copy(*entry);
		EXPECT_TRUE(files.deleteFile(&copy)) << shown;
		EXPECT_FALSE(files.exists(entry)) << shown;
	}
	EXPECT_EQ(contents, (std::map<std::string, std::string>{{"Caf\xc3\xa9.txt", "decomposed"}, {"bad\xef\xbf\xbd.txt", "latin"}}));
	// A path that is given another name no longer goes by the old bytes.
	FNPath renamed(*found[0]);
	renamed.setName(ConstString(u"other"));
	EXPECT_FALSE(renamed.hasDiskText());
}

TEST(NativeFolderIterator, EntriesCarrySizeAndExtension)
{
	TempFolder temp;
	writeFile(temp / "one/take.wav", "1234");
	FNPath folder = folderPath(temp / "one");
	FNFileIterator iterator(&folder, false, true);
	auto* entry = static_cast<FNPath*>(iterator.next());
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(entry->getFileSize(), 4);
	EXPECT_EQ(entry->peekFileType().getDosType().compare(ConstString(u"wav")), 0);
	EXPECT_EQ(entry->getFullPathUtf8(), temp / "one/take.wav");
	EXPECT_EQ(iterator.next(), nullptr);
}

TEST(NativeFolderIterator, EmptyFolderAndFirstStartsOverInTheSameOrder)
{
	TempFolder temp;
	fs::create_directories(temp / "empty");
	FNPath empty = folderPath(temp / "empty");
	FNFileIterator none(&empty, false, true);
	EXPECT_EQ(none.current(), nullptr);
	EXPECT_TRUE(FNFileSystem::instance().isFolderEmpty(&empty));

	for (const char* name : {"c", "a", "b"})
		writeFile(temp / ("three/" + std::string(name)), "");
	FNPath three = folderPath(temp / "three");
	FNFileIterator iterator(&three, false, true);
	std::vector<std::string> firstRound;
	while (FPath* entry = iterator.next())
		firstRound.push_back(entry->getFullPathUtf8());
	iterator.first();
	std::vector<std::string> secondRound;
	while (FPath* entry = iterator.next())
		secondRound.push_back(entry->getFullPathUtf8());
	EXPECT_EQ(firstRound.size(), 3u);
	EXPECT_EQ(firstRound, secondRound);
}

TEST(NativeFolderWalker, VisitsTheTreeButNeverEntersLinksHiddenFoldersOrPackages)
{
	TempFolder temp;
	std::string top = temp / "walk";
	writeFile(top + "/a/b/deep.txt", "");
	writeFile(top + "/.secret/inside.txt", "");
	writeFile(top + "/Tool.app/Contents/binary", "");
	writeFile(temp / "elsewhere/far.txt", "");
	fs::create_directory_symlink(temp / "elsewhere", top + "/a/link");

	FNPath start = folderPath(top);
	FNFolderWalker walker(&start);
	std::set<std::string> seen;
	while (FPath* entry = walker.next())
		seen.insert(entry->getFullPathUtf8().substr(top.size() + 1));

	std::set<std::string> expected = {"a", "a/b", "a/b/deep.txt", "a/link", ".secret", "Tool.app"};
	EXPECT_EQ(seen, expected);

	walker.restart();
	int again = 0;
	while (walker.next())
		++again;
	EXPECT_EQ(again, 6);
}

TEST(NativeFolderWalker, CopyFolderStructureRecreatesFoldersWithoutFiles)
{
	TempFolder temp;
	writeFile(temp / "src/a/b/file.txt", "");
	fs::create_directories(temp / "src/c");
	FNPath source = folderPath(temp / "src");
	FNPath destination = folderPath(temp / "dst");
	EXPECT_TRUE(FNFileSystem::instance().copyFolderStructure(&source, &destination));
	EXPECT_TRUE(fs::is_directory(temp / "dst/a/b"));
	EXPECT_TRUE(fs::is_directory(temp / "dst/c"));
	EXPECT_FALSE(fs::exists(temp / "dst/a/b/file.txt"));
}

TEST(NativeFolderWalker, RemoveEmptySubfoldersKeepsFoldersWithFiles)
{
	TempFolder temp;
	fs::create_directories(temp / "tidy/empty/emptier");
	writeFile(temp / "tidy/full/file.txt", "");
	FNPath folder = folderPath(temp / "tidy");
	EXPECT_FALSE(FNFileSystem::instance().removeEmptySubfolders(&folder));
	EXPECT_FALSE(fs::exists(temp / "tidy/empty"));
	EXPECT_TRUE(fs::exists(temp / "tidy/full/file.txt"));
}

} // namespace
} // namespace Morvellan
