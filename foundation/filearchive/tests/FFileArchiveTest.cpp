#include "foundation/filearchive/FFileArchive.h"
#include "foundation/console/FConsole.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/path/FNPath.h"
#include "foundation/stream/FStream.h"
#include "foundation/stream/ProgressHook.h"
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace Morvellan;

namespace {

// A format for the tests: entries are added by hand with their offsets in the archive file.
class TestEntry : public FFileArchiveNode
{
public:
	explicit TestEntry(bool folder) : folder(folder) {}
	bool isFolder() const override { return folder; }
	void getName(String& out) const override { out = text; }
	void getPathComponent(String& out) const override { out = text; }
	const String& name() const override { return text; }
	uint64 nameHash() const override { return hash; }
	void setName(const String& value) override
	{
		text = value;
		hash = hashName(value);
	}
	int64 dataOffset() const override { return offset; }
	int64 dataSize() const override { return size; }
	int64 fileSize() const override { return size; }

	bool folder;
	String text;
	uint64 hash = hashName(String(""));
	int64 offset = -1;
	int64 size = 0;
};

class TestArchive : public FFileArchive
{
public:
	using FFileArchive::FFileArchive;
	FFileArchiveNode* createNode(bool folder) override { return new TestEntry(folder); }

	void add(const char* path, int64 offset, int64 size)
	{
		FPath where(String(path), FPath::kFile);
		auto* node = static_cast<TestEntry*>(makeNode(&where));
		node->offset = offset;
		node->size = size;
	}
};

struct TempDir
{
	TempDir()
	{
		char pattern[] = "/tmp/archivetestXXXXXX";
		path = mkdtemp(pattern);
	}
	~TempDir() { std::filesystem::remove_all(path); }
	std::string path;
};

std::string readAll(FStream* stream)
{
	std::string text;
	char buffer[64];
	for (;;)
	{
		const int64 got = stream->readRaw(buffer, sizeof buffer);
		if (got <= 0)
			break;
		text.append(buffer, static_cast<std::size_t>(got));
	}
	return text;
}

std::string fileText(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

class FFileArchiveTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		file = dir.path + "/Library.dat";
		std::ofstream(file, std::ios::binary) << "HEADERkick-bytes|snare|";
		archivePath = new FNPath(String(file.c_str()), FPath::kFile);
		archive = new TestArchive(archivePath);
		ASSERT_TRUE(archive->open());
		archive->add("/Drums/Kick.wav", 6, 10);
		archive->add("/Drums/Snare.wav", 17, 5);
	}
	void TearDown() override
	{
		archive->release();
		archivePath->release();
	}

	TempDir dir;
	std::string file;
	FNPath* archivePath = nullptr;
	TestArchive* archive = nullptr;
};

TEST_F(FFileArchiveTest, ReadsEndAtTheEntrysSize)
{
	for (int32 flags : {FFileArchive::kBufferedArchiveStream, FFileArchive::kPrivateEntryStreams})
	{
		archive->setFlags(flags);
		FPath kick(String("/Drums/Kick.wav"), FPath::kFile);
		FStream* stream = archive->openFile(&kick, 0, nullptr);
		ASSERT_NE(stream, nullptr);
		EXPECT_EQ(readAll(stream), "kick-bytes");
		EXPECT_EQ(archive->getStreamSize(stream), 10);
		EXPECT_EQ(archive->getEntryStreamCount(), flags == FFileArchive::kPrivateEntryStreams ? 1 : 0);
		archive->closeStream(stream);
		EXPECT_EQ(archive->getEntryStreamCount(), 0);
	}
}

TEST_F(FFileArchiveTest, LookupIgnoresCaseAndTrimsBlanksLast)
{
	for (const char* text : {"/Drums/Kick.wav", "/drums/KICK.WAV", "/Drums/ Kick.wav ", "/ Drums/Kick.wav"})
	{
		FPath path(String(text), FPath::kFile);
		EXPECT_TRUE(archive->exists(&path)) << text;
	}
	FPath missing(String("/Drums/Hat.wav"), FPath::kFile);
	EXPECT_FALSE(archive->exists(&missing));
	EXPECT_EQ(FFileArchiveNode::hashName(String("")), 0xcbf29ce484222325ull);
}

TEST_F(FFileArchiveTest, WritingCopiesIntoTheCacheAndLeavesTheArchiveAlone)
{
	const std::string before = fileText(file);
	FPath snare(String("/Drums/Snare.wav"), FPath::kFile);
	FStream* stream = archive->openFile(&snare, 0x02, nullptr);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(readAll(stream), "snare");
	stream->seek(0, 0);
	stream->writeRaw("SN", 2);
	archive->closeStream(stream);

	stream = archive->openFile(&snare, 0, nullptr);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(readAll(stream), "SNare");
	archive->closeStream(stream);
	EXPECT_EQ(fileText(file), before);
	EXPECT_EQ(archive->getFileSize(&snare), 5);

	FNPath* cache = archive->getCacheFolder();
	ASSERT_NE(cache, nullptr);
	const std::string cacheText = cache->getFullPathUtf8();
	struct stat info;
	ASSERT_EQ(stat(cacheText.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0700u);

	EXPECT_TRUE(archive->deleteFile(&snare));
	EXPECT_FALSE(archive->exists(&snare));
	EXPECT_EQ(archive->openFile(&snare, 0, nullptr), nullptr);

	archive->release();
	archive = nullptr;
	EXPECT_FALSE(std::filesystem::exists(cacheText));
	archive = new TestArchive(archivePath);
}

TEST_F(FFileArchiveTest, EntryNamesNeverLeaveTheCacheFolder)
{
	for (const char* name : {"/../x.wav", "/a/../../x.wav", "/./x.wav"})
	{
		FPath path(String(name), FPath::kFile);
		EXPECT_EQ(archive->cacheFileOf(&path, nullptr), nullptr) << name;
	}
	FPath fine(String("/Drums/Kick.wav"), FPath::kFile);
	FNPath* inside = archive->cacheFileOf(&fine, nullptr);
	ASSERT_NE(inside, nullptr);
	EXPECT_EQ(inside->getFullPathUtf8().rfind(archive->getCacheFolder()->getFullPathUtf8(), 0), 0u);
	inside->release();

	FPath created(String("/New/Take.wav"), FPath::kFile);
	FStream* stream = archive->createFile(&created, 0x02, nullptr);
	ASSERT_NE(stream, nullptr);
	stream->writeRaw("take", 4);
	archive->closeStream(stream);
	EXPECT_TRUE(archive->exists(&created));
	EXPECT_EQ(archive->getFileSize(&created), 4);
}

TEST_F(FFileArchiveTest, LooseFolderBesideTheArchiveOverridesEntries)
{
	std::filesystem::create_directories(dir.path + "/Library/Drums");
	std::ofstream(dir.path + "/Library/Drums/kick.wav", std::ios::binary) << "loose kick";
	std::ofstream(dir.path + "/Library/Drums/Tom.wav", std::ios::binary) << "tom";
	ASSERT_TRUE(archive->importLooseFolder(false));
	FPath kick(String("/Drums/Kick.wav"), FPath::kFile);
	FStream* stream = archive->openFile(&kick, 0, nullptr);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(readAll(stream), "loose kick");
	archive->closeStream(stream);
	FPath tom(String("/Drums/Tom.wav"), FPath::kFile);
	EXPECT_FALSE(archive->exists(&tom));
	ASSERT_TRUE(archive->importLooseFolder(true));
	EXPECT_TRUE(archive->exists(&tom));

	// Deleting an entry that stands for a loose file deletes that file.
	EXPECT_TRUE(archive->deleteFile(&kick));
	EXPECT_FALSE(std::filesystem::exists(dir.path + "/Library/Drums/kick.wav"));
}

TEST_F(FFileArchiveTest, ExtractAllAndIterate)
{
	FPath drums(String("/Drums"), FPath::kFolder);
	FFileIterator* iterator = archive->createIterator(&drums, true, true);
	ASSERT_NE(iterator, nullptr);
	std::vector<std::string> names;
	while (FPath* entry = iterator->next())
		names.push_back(entry->getFullPathUtf8());
	iterator->release();
	EXPECT_EQ(names, (std::vector<std::string>{"/Drums/Kick.wav", "/Drums/Snare.wav"}));

	const std::string out = dir.path + "/out";
	std::filesystem::create_directories(out);
	FNPath destination(String(out.c_str()), FPath::kFolder);
	ProgressHook hook;
	ASSERT_TRUE(archive->extractAll(&destination, &hook));
	EXPECT_EQ(fileText(out + "/Drums/Kick.wav"), "kick-bytes");
	EXPECT_EQ(fileText(out + "/Drums/Snare.wav"), "snare");
	EXPECT_EQ(hook.getCancelFlag(), nullptr);

	archive->add("/Bad/../escape.wav", 6, 4);
	FPath bad(String("/Bad"), FPath::kFolder);
	EXPECT_FALSE(archive->extractFolder(&bad, &destination, nullptr) &&
	             std::filesystem::exists(dir.path + "/escape.wav"));
	EXPECT_FALSE(std::filesystem::exists(dir.path + "/escape.wav"));
}

namespace {

class TextConsole : public FConsole
{
public:
	FConsole* clone() const override { return nullptr; }
	int32 write(const char16* text) override
	{
		all += text;
		return 0;
	}
	char16 readChar() override { return 0; }
	std::u16string all;
};

} // namespace

TEST_F(FFileArchiveTest, DumpListsTheTree)
{
	TextConsole console;
	archive->dump(console);
	EXPECT_EQ(console.all, u"<root>\n\t<Drums>\n\t\t\"Kick.wav\" size = 10 Bytes, offset = 6\n"
	                       u"\t\t\"Snare.wav\" size = 5 Bytes, offset = 17\n");
	EXPECT_TRUE(FFileArchive::getArchiveAlerts());
	FFileArchive::setArchiveAlerts(false);
	EXPECT_FALSE(FFileArchive::getArchiveAlerts());
	FFileArchive::setArchiveAlerts(true);
}

TEST_F(FFileArchiveTest, PersistentCacheFolderIsNamedAfterThePathHash)
{
	String full;
	archivePath->getFullPath(full);
	const String wide(full);
	uint32 hash = 0;
	for (const char16* c = wide.wideText(); *c; ++c)
		hash = (hash * 64 + *c) % 65535;
	char expected[64];
	std::snprintf(expected, sizeof expected, "(%04X)Library.dat", hash);

	archive->setFlags(FFileArchive::kPersistentCache | FFileArchive::kBufferedArchiveStream);
	FNPath* cache = archive->getCacheFolder();
	ASSERT_NE(cache, nullptr);
	const std::string cacheText = cache->getFullPathUtf8();
	const std::filesystem::path cachePath = std::filesystem::path(cacheText).lexically_normal();
	const std::string name = (cachePath.has_filename() ? cachePath : cachePath.parent_path()).filename().string();
	EXPECT_EQ(name, expected);

	// A persistent cache outlives its archive, and the same archive meets it again.
	archive->release();
	archive = new TestArchive(archivePath);
	EXPECT_TRUE(std::filesystem::is_directory(cacheText));
	archive->setFlags(FFileArchive::kPersistentCache);
	ASSERT_NE(archive->getCacheFolder(), nullptr);
	EXPECT_EQ(archive->getCacheFolder()->getFullPathUtf8(), cacheText);
	std::filesystem::remove_all(cacheText);

	// Without the flag, two archives of one file never share a cache folder.
	TestArchive other(archivePath);
	archive->setFlags(0);
	archive->setCacheFolder(nullptr);
	ASSERT_NE(archive->getCacheFolder(), nullptr);
	ASSERT_NE(other.getCacheFolder(), nullptr);
	EXPECT_NE(archive->getCacheFolder()->getFullPathUtf8(), other.getCacheFolder()->getFullPathUtf8());
}

TEST_F(FFileArchiveTest, BufferedArchiveStreamReadsLikeThePlainOne)
{
	// Entries that straddle the 4,096-byte blocks, read in turns over the one shared stream.
	std::string content;
	for (int i = 0; i < 12000; ++i)
		content.push_back(static_cast<char>('a' + (i * 7 + i / 26) % 26));
	std::ofstream(file, std::ios::binary | std::ios::trunc) << content;

	for (int32 flags : {0, int32(FFileArchive::kBufferedArchiveStream)})
	{
		TestArchive big(archivePath);
		big.setFlags(flags);
		ASSERT_TRUE(big.open());
		EXPECT_EQ(big.getArchiveStream()->isTypeOf("FBufferedStream", true), flags != 0);
		big.add("/a.bin", 4000, 5000);
		big.add("/b.bin", 100, 8200);
		FPath a(String("/a.bin"), FPath::kFile), b(String("/b.bin"), FPath::kFile);
		FStream* first = big.openFile(&a, 0, nullptr);
		FStream* second = big.openFile(&b, 0, nullptr);
		ASSERT_NE(first, nullptr);
		ASSERT_NE(second, nullptr);
		std::string gotA, gotB;
		char buffer[333];
		for (bool more = true; more;)
		{
			more = false;
			int64 n = first->readRaw(buffer, sizeof buffer);
			if (n > 0)
				gotA.append(buffer, static_cast<std::size_t>(n)), more = true;
			n = second->readRaw(buffer, sizeof buffer);
			if (n > 0)
				gotB.append(buffer, static_cast<std::size_t>(n)), more = true;
		}
		EXPECT_EQ(gotA, content.substr(4000, 5000)) << flags;
		EXPECT_EQ(gotB, content.substr(100, 8200)) << flags;

		// Back and forth inside an entry.
		first->seek(4500, 0);
		ASSERT_EQ(first->readRaw(buffer, 10), 10);
		EXPECT_EQ(std::string(buffer, 10), content.substr(8500, 10)) << flags;
		first->seek(3, 0);
		ASSERT_EQ(first->readRaw(buffer, 10), 10);
		EXPECT_EQ(std::string(buffer, 10), content.substr(4003, 10)) << flags;
		big.closeStream(first);
		big.closeStream(second);
		EXPECT_TRUE(big.close());
	}
}
