// Buffered, double-buffered and block streams: whole-block transfers at aligned positions, loading
// before partial writes, truncation of file sources, sticky write errors and read-ahead.
#include "foundation/stream/FBufferedStream.h"

#include "foundation/stream/FBlockStreamReader.h"
#include "foundation/stream/FDoubleBufferedStream.h"
#include "foundation/stream/FFileStream.h"
#include "foundation/stream/FileSpace.h"
#include "foundation/stream/tests/StreamTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <string>

using namespace Morvellan;
using StreamTest::RecordingStream;
using StreamTest::TempFolder;
using Transfer = RecordingStream::Transfer;

namespace {

std::vector<uint8> counting(size_t n)
{
	std::vector<uint8> bytes(n);
	for (size_t i = 0; i < n; ++i)
		bytes[i] = static_cast<uint8>(i * 7 + i / 251);
	return bytes;
}

FFileStream* openFile(const std::string& name, const char* fopenMode)
{
	FILE* file = std::fopen(name.c_str(), fopenMode);
	if (!file)
		return nullptr;
	auto* stream = new FFileStream(FFileStream::kModeWrite);
	stream->attachFile(file);
	return stream;
}

} // namespace

TEST(FBufferedStreamTest, ShortWriteToAFileIsCutBackToItsLength)
{
	TempFolder folder;
	for (bool raw : {false, true})
	{
		std::string name = folder.file(raw ? "ten.raw" : "ten.bin");
		FFileStream* file = nullptr;
		if (raw)
		{
			int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
			ASSERT_GE(fd, 0);
			file = new FFileStream(FFileStream::kModeRaw | FFileStream::kModeWrite);
			file->attachDescriptor(fd, FileSpace::blockSize(fd));
		}
		else
			file = openFile(name, "w+b");
		ASSERT_NE(file, nullptr);
		auto* buffered = new FBufferedStream(file, 4096, FBufferedStream::kWritable);
		ASSERT_EQ(buffered->writeRaw("0123456789", 10), 10);
		buffered->release(); // writes the whole block, then truncates
		ASSERT_TRUE(file->close());
		file->release();
		EXPECT_EQ(StreamTest::readFile(name), (std::vector<uint8>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}))
		    << (raw ? "raw" : "buffered");
	}
}

TEST(FBufferedStreamTest, MemorySourceGetsTheWholeBlock)
{
	auto* memory = new RecordingStream;
	auto* buffered = new FBufferedStream(memory, 4096, FBufferedStream::kWritable);
	ASSERT_EQ(buffered->writeRaw("0123456789", 10), 10);
	EXPECT_TRUE(buffered->close());
	EXPECT_EQ(memory->getSize(), 4096);
	EXPECT_EQ(memory->writes, (std::vector<Transfer>{{0, 4096}}));
	buffered->release();
	memory->release();
}

TEST(FBufferedStreamTest, PartialWriteLoadsTheBlockFirst)
{
	TempFolder folder;
	std::string name = folder.file("existing.bin");
	std::vector<uint8> original = counting(8192);
	StreamTest::writeFile(name, original);
	FFileStream* file = openFile(name, "r+b");
	ASSERT_NE(file, nullptr);
	{
		auto* buffered = new FBufferedStream(file, 4096, FBufferedStream::kWritable);
		EXPECT_EQ(buffered->getLength(), 8192);
		buffered->seek(5000, 0);
		ASSERT_EQ(buffered->writeRaw("!", 1), 1);
		EXPECT_TRUE(buffered->close());
		buffered->release();
	}
	file->release();
	std::vector<uint8> expected = original;
	expected[5000] = '!';
	EXPECT_EQ(StreamTest::readFile(name), expected);
}

TEST(FBufferedStreamTest, SourceSeesOnlyAlignedWholeBlocks)
{
	auto* memory = new RecordingStream;
	std::vector<uint8> data = counting(10000);
	auto* buffered = new FBufferedStream(memory, 1000, FBufferedStream::kWritable); // becomes 4096
	EXPECT_EQ(buffered->getBlockSize(), 4096);
	ASSERT_EQ(buffered->writeRaw(data.data(), 3000), 3000);
	ASSERT_EQ(buffered->writeRaw(data.data() + 3000, 7000), 7000);
	EXPECT_TRUE(buffered->flush());
	EXPECT_EQ(memory->writes, (std::vector<Transfer>{{0, 4096}, {4096, 4096}, {8192, 4096}}));

	// Reading back across block boundaries gives the bytes in order.
	buffered->seek(4000, 0);
	std::vector<uint8> back(300);
	ASSERT_EQ(buffered->readRaw(back.data(), 300), 300);
	EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin() + 4000));
	for (const Transfer& read : memory->reads)
	{
		EXPECT_EQ(read.position % 4096, 0);
		EXPECT_LE(read.count, 4096);
	}
	buffered->release();
	memory->release();
}

TEST(FBufferedStreamTest, ReadOnlyStreamClampsSeeksAndRefusesWrites)
{
	auto* memory = new FMemoryStream;
	std::vector<uint8> fifty(50, 3);
	memory->writeRaw(fifty.data(), 50);
	memory->rewind();
	auto* buffered = new FBufferedStream(memory, 4096, 0);
	EXPECT_EQ(buffered->seek(100, 0), 50);
	EXPECT_EQ(buffered->writeRaw("x", 1), -1);
	EXPECT_EQ(buffered->seek(-10, 0), 0);
	std::vector<uint8> back(80);
	EXPECT_EQ(buffered->readRaw(back.data(), 80), 50);
	buffered->release();
	memory->release();
}

TEST(FBufferedStreamTest, WriteErrorsAreSticky)
{
	uint8 small[100];
	auto* foreign = new FMemoryStream(small, sizeof(small)); // cannot take a 4096-byte block
	auto* buffered = new FBufferedStream(foreign, 4096, FBufferedStream::kWritable);
	std::vector<uint8> data = counting(5000);
	EXPECT_EQ(buffered->writeRaw(data.data(), 5000), -1);
	EXPECT_FALSE(buffered->isValid());
	EXPECT_EQ(buffered->writeRaw(data.data(), 1), -1);
	EXPECT_FALSE(buffered->close());
	buffered->release();
	foreign->release();
}

TEST(FBufferedStreamTest, SetLengthOnlyShortens)
{
	auto* memory = new FMemoryStream;
	auto* buffered = new FBufferedStream(memory, 4096, FBufferedStream::kWritable);
	buffered->writeRaw("abcdef", 6);
	buffered->seek(2, 0);
	EXPECT_FALSE(buffered->setLength(7));
	EXPECT_FALSE(buffered->setLength(1));
	EXPECT_TRUE(buffered->setLength(4));
	EXPECT_EQ(buffered->getLength(), 4);
	buffered->release();
	memory->release();
}

TEST(FDoubleBufferedStreamTest, BlockJustWrittenIsReadWithoutTheSource)
{
	auto* memory = new RecordingStream;
	auto* stream = new FDoubleBufferedStream(memory, 4096, FBufferedStream::kWritable);
	std::vector<uint8> data = counting(4096 + 100);
	ASSERT_EQ(stream->writeRaw(data.data(), 4096 + 100), 4096 + 100);
	EXPECT_EQ(stream->getWriteBlockIndex(), 1);
	EXPECT_EQ(stream->getReadBlockIndex(), 0);
	memory->reads.clear();

	stream->seek(10, 0);
	std::vector<uint8> back(50);
	ASSERT_EQ(stream->readRaw(back.data(), 50), 50);
	EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin() + 10));
	// The block being written is read from memory as well.
	stream->seek(4096 + 20, 0);
	ASSERT_EQ(stream->readRaw(back.data(), 50), 50);
	EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin() + 4096 + 20));
	EXPECT_TRUE(memory->reads.empty());
	stream->release();
	memory->release();
}

TEST(FDoubleBufferedStreamTest, ReadsExistingDataBeforeAnyWrite)
{
	auto* memory = new FMemoryStream;
	std::vector<uint8> data = counting(9000);
	memory->writeRaw(data.data(), 9000);
	memory->rewind();
	auto* stream = new FDoubleBufferedStream(memory, 4096, FBufferedStream::kWritable);
	std::vector<uint8> back(9000);
	ASSERT_EQ(stream->readRaw(back.data(), 9000), 9000);
	EXPECT_EQ(back, data);
	// Writing into a new block keeps the earlier ones readable.
	stream->seek(8192, 0);
	stream->writeRaw("zz", 2);
	stream->seek(100, 0);
	ASSERT_EQ(stream->readRaw(back.data(), 10), 10);
	EXPECT_TRUE(std::equal(back.begin(), back.begin() + 10, data.begin() + 100));
	stream->release();
	memory->release();
}

TEST(FBlockStreamReaderTest, LargeReadsGoStraightToTheCaller)
{
	auto* memory = new RecordingStream;
	std::vector<uint8> data = counting(20000);
	memory->writeRaw(data.data(), 20000);
	memory->rewind();
	auto* reader = new FBlockStreamReader(memory, 4096);
	EXPECT_EQ(reader->seek(0, 2), -1);

	std::vector<uint8> back(10000);
	ASSERT_EQ(reader->readRaw(back.data(), 10000), 10000);
	EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));
	EXPECT_EQ(memory->reads, (std::vector<Transfer>{{0, 4096}, {4096, 4096}, {8192, 4096}}));
	EXPECT_EQ(reader->tell(), 10000);

	// The rest of the third block serves small reads and short seeks.
	memory->reads.clear();
	uint8 small[10];
	ASSERT_EQ(reader->readRaw(small, 10), 10);
	EXPECT_EQ(small[0], data[10000]);
	EXPECT_EQ(reader->seek(-500, 1), 9510);
	ASSERT_EQ(reader->readRaw(small, 10), 10);
	EXPECT_EQ(small[0], data[9510]);
	EXPECT_TRUE(memory->reads.empty());

	// A seek outside the block goes to the source.
	EXPECT_EQ(reader->seek(15000, 0), 15000);
	ASSERT_EQ(reader->readRaw(small, 10), 10);
	EXPECT_EQ(small[0], data[15000]);
	EXPECT_EQ(reader->writeRaw("x", 1), 0);
	reader->release();
	memory->release();
}
