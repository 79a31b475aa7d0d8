// The native file system's files and folders: creating, moving, renaming, copying, trashing,
// deleting without following links, sizes as text, error texts and the safe save.
#include "foundation/filesystem/FNFileSystem.h"

#include "foundation/components/tests/TestTranslator.h"
#include "foundation/filesystem/FSafeSave.h"
#include "foundation/filesystem/tests/TempFolder.h"
#include "foundation/path/FNPath.h"
#include "foundation/stream/ProgressHook.h"
#include "foundation/stream/FFileStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvellan {
namespace {

using TestSupport::readFile;
using TestSupport::TempFolder;
using TestSupport::writeFile;

namespace fs = std::filesystem;

FNFileSystem& nativeFs()
{
	return FNFileSystem::instance();
}

std::string text(const String& s)
{
	FNPath path(s, FPath::kFile);
	return path.getFullPathUtf8();
}

class NativeFileSystemTest : public ::testing::Test
{
protected:
	TempFolder temp;
};

TEST_F(NativeFileSystemTest, InstallsItselfForNativePaths)
{
	EXPECT_EQ(NativeFileSystem::get(), static_cast<INativeFileSystem*>(&nativeFs()));
	EXPECT_EQ(nativeFs().addRef(), 1u);
	EXPECT_EQ(nativeFs().release(), 1u);
}

TEST_F(NativeFileSystemTest, CreateFileMakesMissingFoldersAndCloseReportsSuccess)
{
	FNPath path(temp / "a/b/c.txt");
	int32 error = 0;
	FStream* stream = nativeFs().createFile(&path, FFileSystem::kModeReadWrite, &error);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(stream->writeRaw("hello", 5), 5);
	EXPECT_TRUE(nativeFs().closeStream(stream));
	EXPECT_EQ(readFile(temp / "a/b/c.txt"), "hello");
	EXPECT_TRUE(fs::is_directory(temp / "a/b"));
}

TEST_F(NativeFileSystemTest, UnbufferedCreateReservesSpaceBeyondTheWrittenBytes)
{
	FNPath path(temp / "raw.bin");
	FStream* stream = nativeFs().createFile(&path, FFileSystem::kModeUnbuffered | FFileSystem::kModeReadWrite, nullptr);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(stream->writeRaw("0123456789", 10), 10);
	struct stat info;
	ASSERT_EQ(::stat((temp / "raw.bin").c_str(), &info), 0);
	EXPECT_EQ(info.st_size, 10);
	const bool preallocated = static_cast<FFileStream*>(stream)->getPreallocated() != 0;
	EXPECT_TRUE(nativeFs().closeStream(stream));
	// tmpfs and some network file systems refuse fallocate; the stream then writes without a reserve.
	if (!preallocated)
		GTEST_SKIP() << "this file system cannot preallocate";
	EXPECT_GE(int64(info.st_blocks) * 512, FFileStream::kPreallocationStep);
}

TEST_F(NativeFileSystemTest, OpeningAMissingFileHandsBackTheSystemError)
{
	FNPath path(temp / "missing.txt");
	int32 error = 0;
	EXPECT_EQ(nativeFs().openFile(&path, 0, &error), nullptr);
	EXPECT_EQ(error, ENOENT);
	EXPECT_EQ(FNFileSystem::getErrorCode(error), -2002);
}

// Translations are kept for the run once looked up, so the translated run happens in a child
// process of its own and leaves this process's texts in English.
TEST(NativeFileSystemTexts, UserTextsComeFromTheTranslator)
{
	auto translatedRun = [] {
		ComponentsTest::TableTranslator translator({
			{u"This disk is full.", u"Die Platte ist voll."},
			{u"An unexpected error occurred. The system's description is: ", u"Unerwartet: "},
			{u"Harddisk", u"Festplatte"},
			{u"Network Drive", u"Netzlaufwerk"},
			{u"KB", u"kB"},
		});
		TempFolder temp;
		writeFile(temp / "sized.bin", std::string(1536, 'x'));
		FNPath path(temp / "sized.bin");
		String size;
		String full;
		String unexpected;
		FNFileSystem::getErrorText(ENOSPC, full);
		FNFileSystem::getErrorText(EINTR, unexpected);
		String expected(ConstString(u"Unerwartet: "));
		expected.append(ConstString(std::strerror(EINTR)));
		bool ok = translator.installed && nativeFs().formatFileSize(&path, size, 0) &&
		          size.compare(ConstString(u"1.500 kB")) == 0 && full.compare(ConstString(u"Die Platte ist voll.")) == 0 &&
		          unexpected.compare(expected) == 0 &&
		          std::u16string(nativeFs().getVolumeKindText(2)) == u"Festplatte" &&
		          std::u16string(nativeFs().getVolumeKindText(32)) == u"Netzlaufwerk" &&
		          std::u16string(nativeFs().getVolumeKindText(4)) == u"Removable Drive";
		std::_Exit(ok ? 0 : 1);
	};
	EXPECT_EXIT(translatedRun(), ::testing::ExitedWithCode(0), "");
}

TEST(NativeFileSystemErrors, CodesAndTextsBySystemError)
{
	struct Case
	{
		int32 error;
		int32 code;
		const char* text;
	};
	const Case cases[] = {
		{0, 0, "No error occurred."},
		{EPERM, -2006, "This operation is not allowed."},
		{EACCES, -2006, "This operation is not allowed."},
		{ENOENT, -2002, "The file/folder could not be found at this location."},
		{EIO, -2001, "A reading/writing error occurred. This disk is not working normaly."},
		{ENOSPC, -2004, "This disk is full."},
		{EROFS, -2005, "This disk is read only."},
		{ENAMETOOLONG, -2003, "This name is too long."},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(FNFileSystem::getErrorCode(c.error), c.code) << c.error;
		String message;
		FNFileSystem::getErrorText(c.error, message);
		EXPECT_EQ(message.compare(ConstString(c.text)), 0) << c.error;
	}
	String message;
	FNFileSystem::getErrorText(EINTR, message);
	EXPECT_EQ(FNFileSystem::getErrorCode(EINTR), -2000);
	String expected(ConstString("An unexpected error occurred. The system's description is: "));
	expected.append(ConstString(std::strerror(EINTR)));
	EXPECT_EQ(message.compare(expected), 0);
}

TEST_F(NativeFileSystemTest, MoveRefusesAnExistingDestinationAndKeepsBoth)
{
	writeFile(temp / "a.txt", "A");
	writeFile(temp / "b.txt", "B");
	FNPath from(temp / "a.txt");
	FNPath to(temp / "b.txt");
	EXPECT_FALSE(nativeFs().move(&from, &to, false));
	EXPECT_EQ(readFile(temp / "a.txt"), "A");
	EXPECT_EQ(readFile(temp / "b.txt"), "B");

	FNPath fresh(temp / "c.txt");
	EXPECT_TRUE(nativeFs().move(&from, &fresh, true));
	EXPECT_EQ(readFile(temp / "c.txt"), "A");
	EXPECT_FALSE(fs::exists(temp / "a.txt"));
	EXPECT_EQ(from.getFullPathUtf8(), temp / "c.txt");
}

TEST_F(NativeFileSystemTest, MoveToAnotherFileSystemCopiesThenDeletes)
{
	struct stat here;
	struct stat shm;
	if (::stat("/dev/shm", &shm) != 0 || ::stat(temp.root.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
		GTEST_SKIP() << "no second file system: /dev/shm is missing or on the same file system as " << temp.root;
	TempFolder other("/dev/shm");
	ASSERT_TRUE(other.valid());
	writeFile(temp / "take.wav", std::string(100000, 'x'));
	FNPath from(temp / "take.wav");
	FNPath to(other / "take.wav");
	EXPECT_TRUE(nativeFs().move(&from, &to, false));
	EXPECT_FALSE(fs::exists(temp / "take.wav"));
	EXPECT_EQ(readFile(other / "take.wav"), std::string(100000, 'x'));
}

TEST_F(NativeFileSystemTest, RenameNeverReplacesAnotherItemAndRestoresTheName)
{
	writeFile(temp / "a.txt", "A");
	writeFile(temp / "b.txt", "B");
	FNPath path(temp / "a.txt");
	EXPECT_FALSE(nativeFs().rename(&path, ConstString(u"b.txt")));
	EXPECT_EQ(path.getName().compare(ConstString(u"a.txt")), 0);
	EXPECT_EQ(readFile(temp / "b.txt"), "B");

	String longName;
	longName.assignChars(u'n', 1030);
	EXPECT_FALSE(nativeFs().rename(&path, longName));
	EXPECT_EQ(path.getName().compare(ConstString(u"a.txt")), 0);

	EXPECT_TRUE(nativeFs().rename(&path, ConstString(u"c.txt")));
	EXPECT_EQ(readFile(temp / "c.txt"), "A");
}

TEST_F(NativeFileSystemTest, CreateFolderOfAFilePathMakesOnlyItsFolder)
{
	FNPath file(temp / "x/y/file.txt");
	EXPECT_TRUE(nativeFs().createFolder(&file));
	EXPECT_TRUE(fs::is_directory(temp / "x/y"));
	EXPECT_FALSE(fs::exists(temp / "x/y/file.txt"));

	FNPath root("/");
	EXPECT_TRUE(nativeFs().createFolder(&root));
	FNPath existing(temp.root);
	existing.setKindWord(FPath::kFolder);
	EXPECT_TRUE(nativeFs().createFolder(&existing));
}

std::tm fixedClock()
{
	std::tm time = {};
	time.tm_year = 126;
	time.tm_mon = 11;
	time.tm_mday = 17;
	time.tm_hour = 14;
	time.tm_min = 5;
	time.tm_sec = 9;
	return time;
}

TEST_F(NativeFileSystemTest, TrashingAClashingNameRenamesWithTheTimeOfDay)
{
	std::string trash = temp / "home/.local/share/Trash";
	writeFile(trash + "/files/a.txt", "older");
	writeFile(trash + "/info/a.txt.trashinfo", "[Trash Info]\n");
	writeFile(temp / "work/a.txt", "newer");

	FNFileSystem::setLocalTimeSource(&fixedClock);
	FNPath item(temp / "work/a.txt");
	bool moved = nativeFs().moveToTrash(&item);
	FNFileSystem::setLocalTimeSource(nullptr);

	ASSERT_TRUE(moved);
	EXPECT_FALSE(fs::exists(temp / "work/a.txt"));
	EXPECT_EQ(readFile(trash + "/files/a 14-5-9.txt"), "newer");
	EXPECT_EQ(readFile(trash + "/files/a.txt"), "older");
	std::string info = readFile(trash + "/info/a 14-5-9.txt.trashinfo");
	EXPECT_NE(info.find("Path=" + temp.root + "/work/a%2014-5-9.txt"), std::string::npos) << info;
	EXPECT_NE(info.find("DeletionDate=2026-12-17T14:05:09"), std::string::npos) << info;
}

TEST_F(NativeFileSystemTest, TrashingAFolderKeepsItsContents)
{
	writeFile(temp / "work/folder/inner.txt", "kept");
	FNPath folder(temp / "work/folder");
	folder.setKindWord(FPath::kFolder);
	ASSERT_TRUE(nativeFs().moveToTrash(&folder));
	EXPECT_EQ(readFile(temp / "home/.local/share/Trash/files/folder/inner.txt"), "kept");
}

TEST_F(NativeFileSystemTest, RecursiveDeleteRemovesLinksWithoutFollowingThem)
{
	writeFile(temp / "outside/keep.txt", "keep");
	writeFile(temp / "doomed/sub/file.txt", "x");
	fs::create_directory_symlink(temp / "outside", temp / "doomed/sub/link");
	fs::create_symlink(temp / "nowhere", temp / "doomed/dangling");
	FNPath folder(temp / "doomed");
	folder.setKindWord(FPath::kFolder);
	EXPECT_TRUE(nativeFs().deleteFolder(&folder, true));
	EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "doomed")));
	EXPECT_EQ(readFile(temp / "outside/keep.txt"), "keep");
}

TEST_F(NativeFileSystemTest, FormatFileSizeByUnit)
{
	struct Case
	{
		int64 size;
		int32 unit;
		const char* text;
	};
	const Case cases[] = {
		{512, 0, "512.000 Bytes"},
		{1536, 0, "1.500 KB"},
		{1536, 1, "1536.000 Bytes"},
		{3LL << 30, 2, "3145728.000 KB"},
		{3LL << 30, 0, "3.000 GB"},
		{2LL << 40, 0, "2048.000 GB"},
	};
	for (const Case& c : cases)
	{
		std::string file = temp / "sized.bin";
		int descriptor = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
		ASSERT_GE(descriptor, 0);
		bool sized = ::ftruncate(descriptor, c.size) == 0;
		::close(descriptor);
		if (!sized)
			continue; // a file system that cannot hold a sparse file of this size
		FNPath path(file);
		String result;
		ASSERT_TRUE(nativeFs().formatFileSize(&path, result, c.unit));
		EXPECT_EQ(text(result), c.text) << c.size << " unit " << c.unit;
	}
	FNPath missing(temp / "none.bin");
	String untouched(ConstString(u"same"));
	EXPECT_FALSE(nativeFs().formatFileSize(&missing, untouched, 0));
	EXPECT_EQ(untouched.compare(ConstString(u"same")), 0);
}

TEST(NativeFileSystemNames, LegalNamesAndFolderParts)
{
	String name(ConstString(u"a/b?c"));
	EXPECT_TRUE(nativeFs().makeLegalName(name, 0, false));
	EXPECT_EQ(name.compare(ConstString(u"a_b_c")), 0);
	String clean(ConstString(u"take 1.wav"));
	EXPECT_FALSE(nativeFs().makeLegalName(clean, 0, false));

	String folder(ConstString(u"/a*/b?/"));
	EXPECT_TRUE(nativeFs().makeLegalFolderPart(folder, 0));
	EXPECT_EQ(folder.compare(ConstString(u"/ax/bS/")), 0);
}

TEST_F(NativeFileSystemTest, WritableFollowsTheOwnerBit)
{
	writeFile(temp / "w.txt", "w");
	FNPath path(temp / "w.txt");
	EXPECT_TRUE(nativeFs().setWritable(&path, false));
	if (::geteuid() != 0)
	{
		EXPECT_FALSE(nativeFs().isWritable(&path));
	}
	EXPECT_TRUE(nativeFs().setWritable(&path, true));
	EXPECT_TRUE(nativeFs().isWritable(&path));
}

TEST_F(NativeFileSystemTest, CopyNeverOverwritesAndCopiesWholeChunks)
{
	std::string content(65536, 'c');
	writeFile(temp / "src.bin", content);
	writeFile(temp / "dst.bin", "old");
	FNPath source(temp / "src.bin");
	FNPath taken(temp / "dst.bin");
	EXPECT_EQ(nativeFs().copy(&source, &taken, nullptr, nullptr), nullptr);
	EXPECT_EQ(readFile(temp / "dst.bin"), "old");

	FNPath fresh(temp / "copy.bin");
	EXPECT_EQ(nativeFs().copy(&source, &fresh, nullptr, nullptr), &fresh);
	EXPECT_EQ(readFile(temp / "copy.bin"), content);

	FPath* replaced = nativeFs().copyFile(&source, &taken, nullptr, true);
	EXPECT_EQ(replaced, &taken);
	EXPECT_EQ(readFile(temp / "dst.bin"), content);
}

TEST_F(NativeFileSystemTest, CopyIntoAFolderNamesTheCopyAfterTheSource)
{
	writeFile(temp / "src.txt", "s");
	fs::create_directory(temp / "into");
	FNPath source(temp / "src.txt");
	FNPath folder(temp / "into");
	folder.setKindWord(FPath::kFolder);
	FPath* copied = nativeFs().copyFile(&source, &folder, nullptr, false);
	ASSERT_NE(copied, nullptr);
	EXPECT_NE(copied, &folder);
	copied->release();
	EXPECT_EQ(readFile(temp / "into/src.txt"), "s");
}

// Cancels once the first chunk has been reported.
class CancellingHook : public ProgressHook
{
public:
	void setProgress(int32 value) override
	{
		ProgressHook::setProgress(value);
		if (value > 0)
			cancel = true;
	}
	bool cancel = false;
};

TEST_F(NativeFileSystemTest, CancelledCopyLeavesNoDestinationAndKeepsTheCallersFlag)
{
	writeFile(temp / "big.bin", std::string(3 * 65536, 'b'));
	FNPath source(temp / "big.bin");
	FNPath destination(temp / "partial.bin");
	auto* hook = new CancellingHook;
	hook->setCancelFlag(&hook->cancel);
	EXPECT_EQ(nativeFs().copy(&source, &destination, hook, nullptr), nullptr);
	EXPECT_FALSE(fs::exists(temp / "partial.bin"));
	EXPECT_EQ(hook->getCancelFlag(), &hook->cancel);
	EXPECT_FALSE(hook->isActive());
	hook->release();
}

TEST_F(NativeFileSystemTest, CountEntriesWithFolderWeightZeroCountsFilesOnly)
{
	writeFile(temp / "count/a.txt", "12");
	writeFile(temp / "count/sub/b.txt", "345");
	FNPath folder(temp / "count");
	folder.setKindWord(FPath::kFolder);
	int64 total = 0;
	EXPECT_EQ(nativeFs().countEntries(&folder, 0, true, &total), 2);
	EXPECT_EQ(total, 5);
	EXPECT_EQ(nativeFs().countEntries(&folder, 1, false, nullptr), 2);
}

TEST_F(NativeFileSystemTest, FindFilesSearchesSubfoldersAndCorrectsNameCase)
{
	writeFile(temp / "find/x/take.wav", "1");
	writeFile(temp / "find/y/z/take.wav", "2");
	writeFile(temp / "find/y/Take.wav", "3");
	FNPath folder(temp / "find");
	folder.setKindWord(FPath::kFolder);
	std::vector<IPtr<FNPath>> found;
	EXPECT_TRUE(nativeFs().findFiles(ConstString(u"take.wav"), &folder, found));
	EXPECT_EQ(found.size(), 2u);

	FNPath wrongCase(temp / "find/x/TAKE.WAV");
	EXPECT_TRUE(nativeFs().correctNameCase(&wrongCase));
	EXPECT_EQ(wrongCase.getName().compare(ConstString(u"take.wav")), 0);
}

TEST_F(NativeFileSystemTest, ArchivePathsOfAnUnknownArchiveAnswerNeutrally)
{
	FNPath path(ConstString(u"tonpak://K/in/f.wav"), FPath::kFile);
	EXPECT_FALSE(nativeFs().exists(&path));
	EXPECT_EQ(nativeFs().openFile(&path, 0, nullptr), nullptr);
	EXPECT_EQ(nativeFs().getFileSize(&path), 0);
	EXPECT_FALSE(nativeFs().isWritable(&path));
	EXPECT_EQ(nativeFs().getVolumeKind(&path), FNFileSystem::kVolumeArchive);
	uint64 freeBytes = 1;
	EXPECT_TRUE(nativeFs().getFreeSpace(&path, freeBytes, nullptr));
	EXPECT_EQ(freeBytes, 0u);
	String name;
	EXPECT_TRUE(nativeFs().getVolumeName(&path, name));
	EXPECT_EQ(name.compare(ConstString(u"tonpak://K")), 0);
}

TEST_F(NativeFileSystemTest, SafeSaveReplacesOnlyOnCommit)
{
	writeFile(temp / "settings.xml", "old");
	FNPath target(temp / "settings.xml");
	{
		FSafeSave save(&target);
		FStream* stream = save.open();
		ASSERT_NE(stream, nullptr);
		EXPECT_EQ(stream->writeRaw("half", 4), 4);
		// Abandoned (as after a failed write): the old file is untouched.
	}
	EXPECT_EQ(readFile(temp / "settings.xml"), "old");
	{
		FSafeSave save(&target);
		FStream* stream = save.open();
		ASSERT_NE(stream, nullptr);
		EXPECT_EQ(stream->writeRaw("new content", 11), 11);
		EXPECT_TRUE(save.commit());
	}
	EXPECT_EQ(readFile(temp / "settings.xml"), "new content");
	int files = 0;
	for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.root))
		++files;
	EXPECT_EQ(files, 2) << "only home and settings.xml remain";
}

// Failures that happen for every user, root included: a parent that is a file, a name too long for the
// folder, and a file-size limit that stops the write.
TEST_F(NativeFileSystemTest, SafeSaveThatCannotStartLeavesTheOldFile)
{
	writeFile(temp / "plain", "keep");
	FNPath underAFile(temp / "plain/keep.txt");
	FSafeSave underAFileSave(&underAFile);
	int32 error = 0;
	EXPECT_EQ(underAFileSave.open(&error), nullptr);
	EXPECT_NE(error, 0);
	EXPECT_EQ(readFile(temp / "plain"), "keep");

	FNPath longName(temp / std::string(NAME_MAX + 1, 'n'));
	FSafeSave longNameSave(&longName);
	error = 0;
	EXPECT_EQ(longNameSave.open(&error), nullptr);
	EXPECT_EQ(error, ENAMETOOLONG);

	int files = 0;
	for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.root))
		++files;
	EXPECT_EQ(files, 2) << "only home and plain remain";
}

TEST_F(NativeFileSystemTest, SafeSaveThatCannotWriteLeavesTheOldFile)
{
	writeFile(temp / "keep.txt", "keep");
	// In a child process: the limit and the ignored signal would otherwise stay with the test program.
	auto saveOverTheLimit = [this] {
		::signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = {16, 16};
		::setrlimit(RLIMIT_FSIZE, &limit);
		FNPath target(temp / "keep.txt");
		FSafeSave save(&target);
		FStream* stream = save.open();
		if (!stream)
			return 2;
		std::string content(4096, 'x');
		stream->writeRaw(content.data(), int32(content.size()));
		int32 error = 0;
		if (save.commit(&error))
			return 3;
		return error == EFBIG ? 0 : 4;
	};
	EXPECT_EXIT(std::_Exit(saveOverTheLimit()), ::testing::ExitedWithCode(0), "");
	EXPECT_EQ(readFile(temp / "keep.txt"), "keep");
	int files = 0;
	for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.root))
		++files;
	EXPECT_EQ(files, 2) << "the temporary file is gone";
}

TEST_F(NativeFileSystemTest, SafeSaveThroughASymbolicLinkReplacesItsTargetKeepingOwnerAndMode)
{
	writeFile(temp / "real/settings.xml", "old");
	const std::string real = temp / "real/settings.xml";
	::chmod(real.c_str(), 0640);
	const bool root = ::geteuid() == 0;
	if (root)
	{
		ASSERT_EQ(::chown(real.c_str(), 4321, 4321), 0);
	}
	fs::create_directories(temp / "links");
	fs::create_symlink("../real/settings.xml", temp / "links/settings.xml");
	fs::create_symlink(temp / "links/settings.xml", temp / "chained.xml");

	for (const char* through : {"links/settings.xml", "chained.xml"})
	{
		FNPath target(temp / through);
		FSafeSave save(&target);
		FStream* stream = save.open();
		ASSERT_NE(stream, nullptr) << through;
		EXPECT_EQ(stream->writeRaw(through, int32(std::strlen(through))), int32(std::strlen(through)));
		EXPECT_TRUE(save.commit()) << through;
		EXPECT_TRUE(fs::is_symlink(temp / through)) << through;
		EXPECT_EQ(readFile(real), through);
		struct stat info;
		ASSERT_EQ(::stat(real.c_str(), &info), 0);
		EXPECT_EQ(info.st_mode & 07777, 0640u) << through;
		if (root)
		{
			EXPECT_EQ(info.st_uid, 4321u) << through;
			EXPECT_EQ(info.st_gid, 4321u) << through;
		}
	}
	EXPECT_EQ(std::distance(fs::directory_iterator(temp / "real"), fs::directory_iterator()), 1);
}

} // namespace
} // namespace Morvellan

namespace Morvellan {
namespace {

TEST_F(NativeFileSystemTest, CopyFolderContentsStopsAtTheDepth)
{
	writeFile(temp / "tree/top.txt", "t");
	writeFile(temp / "tree/one/mid.txt", "m");
	writeFile(temp / "tree/one/two/low.txt", "l");
	FNPath source(temp / "tree");
	source.setKindWord(FPath::kFolder);
	FNPath shallow(temp / "shallow");
	shallow.setKindWord(FPath::kFolder);
	ASSERT_TRUE(nativeFs().createFolder(&shallow));
	EXPECT_TRUE(nativeFs().copyFolderContents(&source, &shallow, 1, false));
	EXPECT_EQ(readFile(temp / "shallow/top.txt"), "t");
	EXPECT_EQ(readFile(temp / "shallow/one/mid.txt"), "m");
	EXPECT_FALSE(fs::exists(temp / "shallow/one/two"));

	FNPath deep(temp / "deep");
	deep.setKindWord(FPath::kFolder);
	ASSERT_TRUE(nativeFs().createFolder(&deep));
	EXPECT_TRUE(nativeFs().copyFolderContents(&source, &deep, -1, false));
	EXPECT_EQ(readFile(temp / "deep/one/two/low.txt"), "l");
}

TEST_F(NativeFileSystemTest, DetermineKindReadsTheDiskOnlyWhenUndetermined)
{
	fs::create_directories(temp / "kinds/Tool.app");
	writeFile(temp / "kinds/file.txt", "");
	fs::create_symlink(temp / "nowhere", temp / "kinds/dangling");
	struct Case
	{
		const char* name;
		uint16 kind;
	};
	const Case cases[] = {{"Tool.app", FPath::kPackage}, {"file.txt", FPath::kFile}, {"dangling", FPath::kLink}};
	for (const Case& c : cases)
	{
		FNPath path(temp / ("kinds/" + std::string(c.name)));
		path.setKindWord(0xFFFF);
		EXPECT_TRUE(nativeFs().determineKind(&path)) << c.name;
		EXPECT_EQ(path.getKindWord(), c.kind) << c.name;
	}
	FNPath missing(temp / "kinds/missing");
	missing.setKindWord(0xFFFF);
	EXPECT_FALSE(nativeFs().determineKind(&missing));
	FNPath decided(temp / "kinds/file.txt");
	decided.setKindWord(FPath::kFolder);
	EXPECT_TRUE(nativeFs().determineKind(&decided));
	EXPECT_EQ(decided.getKindWord(), FPath::kFolder);
}

} // namespace
} // namespace Morvellan
