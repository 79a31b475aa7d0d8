// File streams over C streams and raw descriptors: preallocation and syncing in raw mode, error
// codes of failed writes and flushes, mixed reads and writes, length and truncation.
#include "foundation/stream/FFileStream.h"

#include "foundation/stream/ProgressHook.h"
#include "foundation/stream/FBufferedStream.h"
#include "foundation/stream/FileSpace.h"
#include "foundation/stream/tests/StreamTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace Morvellan;
using StreamTest::TempFolder;

namespace {

FFileStream* openCStream(const std::string& name, const char* fopenMode, int32 mode)
{
	FILE* file = std::fopen(name.c_str(), fopenMode);
	if (!file)
		return nullptr;
	auto* stream = new FFileStream(mode);
	stream->attachFile(file);
	return stream;
}

} // namespace

TEST(FFileStreamTest, RawModePreallocatesAndKeepsTheLength)
{
	TempFolder folder;
	std::string name = folder.file("take.raw");
	int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
	ASSERT_GE(fd, 0);
	FFileStream stream(FFileStream::kModeRaw | FFileStream::kModeWrite);
	ASSERT_TRUE(stream.attachDescriptor(fd, FileSpace::blockSize(fd)));
	EXPECT_GT(stream.getBlockSize(), 0);

	std::vector<uint8> data(10000, 0x5A);
	ASSERT_EQ(stream.writeRaw(data.data(), 10000), 10000);
	struct stat info = {};
	ASSERT_EQ(::stat(name.c_str(), &info), 0);
	EXPECT_EQ(info.st_size, 10000);
	EXPECT_GE(static_cast<int64>(info.st_blocks) * 512, FFileStream::kPreallocationStep);
	EXPECT_EQ(stream.getPreallocated(), FFileStream::kPreallocationStep);
	EXPECT_EQ(stream.tell(), 10000);

	// A write reaching past the reservation takes further whole steps.
	stream.seek(FFileStream::kPreallocationStep + 100, 0);
	ASSERT_EQ(stream.writeRaw(data.data(), 10), 10);
	EXPECT_EQ(stream.getPreallocated(), 2 * FFileStream::kPreallocationStep);
	EXPECT_TRUE(stream.close());
}

TEST(FFileStreamTest, FailedWritesAreAnsweredAsFailures)
{
	// /dev/full accepts the open and refuses every write with "no space".
	int fd = ::open("/dev/full", O_WRONLY);
	ASSERT_GE(fd, 0);
	FFileStream raw(FFileStream::kModeRaw | FFileStream::kModeWrite);
	ASSERT_TRUE(raw.attachDescriptor(fd, 0));
	EXPECT_LT(raw.writeRaw("abc", 3), 3);
	EXPECT_TRUE(raw.hasError());
	EXPECT_EQ(raw.getErrorCode(false), -2004);
	raw.clearError();
	EXPECT_FALSE(raw.hasError());

	FFileStream* buffered = openCStream("/dev/full", "w", FFileStream::kModeWrite);
	ASSERT_NE(buffered, nullptr);
	EXPECT_EQ(buffered->writeRaw("abc", 3), 3); // still in the C library's buffer
	EXPECT_FALSE(buffered->flush());
	EXPECT_EQ(buffered->getErrorCode(true), ENOSPC);
	buffered->clearError();
	buffered->writeRaw("def", 3);
	EXPECT_FALSE(buffered->close());
	buffered->release();
}

TEST(FFileStreamTest, ErrorCodesByErrno)
{
	struct Case
	{
		int32 errnoValue;
		int32 code;
	};
	for (const Case& c : {Case{0, 0}, Case{EACCES, -2006}, Case{EPERM, -2006}, Case{ENOENT, -2002}, Case{EIO, -2001},
	                      Case{ENOSPC, -2004}, Case{EROFS, -2005}, Case{ENAMETOOLONG, -2003}, Case{EBUSY, -2000}})
		EXPECT_EQ(FFileStream::fileErrorCode(c.errnoValue), c.code) << c.errnoValue;
}

TEST(FFileStreamTest, CStreamSwitchesBetweenReadingAndWriting)
{
	TempFolder folder;
	std::string name = folder.file("mixed.bin");
	StreamTest::writeFile(name, {'0', '1', '2', '3', '4', '5', '6', '7'});
	FFileStream* stream = openCStream(name, "r+b", FFileStream::kModeWrite);
	ASSERT_NE(stream, nullptr);
	char8 two[2];
	ASSERT_EQ(stream->readRaw(two, 2), 2);
	ASSERT_EQ(stream->writeRaw("ab", 2), 2);
	ASSERT_EQ(stream->readRaw(two, 2), 2);
	EXPECT_EQ(std::string(two, 2), "45");
	EXPECT_EQ(stream->getLength(), 8);
	EXPECT_EQ(stream->tell(), 6); // the length query puts the position back
	ASSERT_TRUE(stream->flush());
	EXPECT_EQ(StreamTest::readFile(name), (std::vector<uint8>{'0', '1', 'a', 'b', '4', '5', '6', '7'}));

	ASSERT_TRUE(stream->truncate(3));
	EXPECT_EQ(stream->tell(), 3);
	EXPECT_EQ(stream->readRaw(two, 2), 0);
	stream->rewind();
	EXPECT_EQ(stream->readRaw(two, 2), 2);
	int64 size = 0;
	EXPECT_EQ(stream->getStreamSize(size), resultOk);
	EXPECT_EQ(size, 3);
	stream->release();
}

TEST(FFileStreamTest, ClosedStreamTransfersNothing)
{
	FFileStream stream;
	char8 byte;
	EXPECT_EQ(stream.seek(0, 0), -1);
	EXPECT_EQ(stream.readRaw(&byte, 1), 0);
	EXPECT_EQ(stream.writeRaw("x", 1), 0);
	EXPECT_EQ(stream.clone(), nullptr);
	EXPECT_FALSE(stream.isOpen());
	EXPECT_TRUE(stream.isAtEnd());
	EXPECT_EQ(stream.setStreamSize(0), resultInternalError);
}

// Keeps the position itself, as a bound progress value would.
class PositionHook : public ProgressHook
{
public:
	void setProgress(int32 value) override { position = value; }
	int32 getProgress() const override { return position; }
	int32 position = 0;
};

TEST(FFileStreamTest, CancelledProgressHookStopsTransfers)
{
	TempFolder folder;
	FFileStream* stream = openCStream(folder.file("hooked.bin"), "w+b", FFileStream::kModeWrite);
	ASSERT_NE(stream, nullptr);
	auto* hook = new PositionHook;
	bool cancel = false;
	hook->setCancelFlag(&cancel);
	stream->setProgressHook(hook, 0);
	ASSERT_EQ(stream->writeRaw("abcdef", 6), 6);
	EXPECT_EQ(hook->getProgress(), 6);
	stream->seek(2, 0);
	EXPECT_EQ(hook->getProgress(), 2);
	cancel = true;
	EXPECT_EQ(stream->writeRaw("x", 1), -1);
	char8 byte;
	EXPECT_EQ(stream->readRaw(&byte, 1), -1);
	stream->release();
	hook->release();
}

TEST(FFileStreamTest, BufferSizeFollowsTheFileBlockSize)
{
	int fd = ::open("/dev/null", O_RDWR);
	ASSERT_GE(fd, 0);
	auto* stream = new FFileStream(FFileStream::kModeRaw);
	stream->attachDescriptor(fd, 4096);
	struct Case
	{
		int32 requested;
		int32 used;
	};
	for (const Case& c : {Case{1000, 4096}, Case{8192, 8192}, Case{5000, 4096}})
		EXPECT_EQ(FFileStream::bufferSizeFor(stream, c.requested), c.used) << c.requested;
	FMemoryStream memory;
	EXPECT_EQ(FFileStream::bufferSizeFor(&memory, 1000), 1000);

	FBufferedStream* buffered = FFileStream::openBuffered(stream, 5000);
	ASSERT_NE(buffered, nullptr);
	EXPECT_EQ(buffered->getBlockSize(), 4096);
	EXPECT_EQ(FFileStream::openBuffered(nullptr, 10), nullptr);
	buffered->release();
	stream->release();
}
