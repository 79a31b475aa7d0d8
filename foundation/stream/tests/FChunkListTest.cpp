// The chunk list: filler choice and splitting, merging, moving free space to the end, appending,
// truncation and cutting a trailing filler, checked on the bytes of the file as well as the list.
#include "foundation/stream/FChunkList.h"

#include "foundation/stream/FFileStream.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/stream/tests/StreamTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace Morvellan;
using namespace StreamTest;

namespace {

// Four-character ids with 32-bit little-endian sizes that exclude the header (RIFF style).
class FourCCHeader : public IChunkHeader
{
public:
	explicit FourCCHeader(const char* id) { std::memcpy(this->id, id, 4); }

	bool isEqual(const IChunkHeader* other) const override
	{
		auto* same = dynamic_cast<const FourCCHeader*>(other);
		return same && std::memcmp(same->id, id, 4) == 0;
	}
	int32 getIdSize() const override { return 4; }
	bool writeId(FStream& stream) const override { return stream.writeRaw(id, 4) == 4; }
	int32 getSizeFieldSize() const override { return 4; }
	bool writeSize(FStream& stream, int64 size) const override
	{
		return stream.writeUInt32(static_cast<uint32>(size));
	}
	bool sizeIncludesHeader() const override { return false; }

	char id[4];
};

// Sixteen-byte ids with 64-bit sizes that include the header (Wave64 style).
class WideHeader : public IChunkHeader
{
public:
	explicit WideHeader(uint8 tag) { std::memset(id, tag, sizeof id); }

	bool isEqual(const IChunkHeader* other) const override
	{
		auto* same = dynamic_cast<const WideHeader*>(other);
		return same && std::memcmp(same->id, id, 16) == 0;
	}
	int32 getIdSize() const override { return 16; }
	bool writeId(FStream& stream) const override { return stream.writeRaw(id, 16) == 16; }
	int32 getSizeFieldSize() const override { return 8; }
	bool writeSize(FStream& stream, int64 size) const override { return stream.writeInt64(size); }
	bool sizeIncludesHeader() const override { return true; }

	uint8 id[16];
};

FourCCHeader junk("JUNK");
FourCCHeader list("LIST");
FourCCHeader info("INFO");
FourCCHeader data("data");

FMemoryStream& bytesOf(FMemoryStream& memory, size_t count, uint8 value)
{
	std::vector<uint8> bytes(count, value);
	memory.writeRaw(bytes.data(), static_cast<int64>(count));
	memory.rewind();
	return memory;
}

uint32 u32At(FMemoryStream& stream, int64 at)
{
	uint32 value = 0;
	std::memcpy(&value, stream.getData() + at, 4);
	return value;
}

std::string idAt(FMemoryStream& stream, int64 at)
{
	return std::string(reinterpret_cast<const char*>(stream.getData() + at), 4);
}

// Lays a chunk into the file and the list: header, then data of the given byte, then padding.
FChunkInfo* lay(FChunkList& chunks, FMemoryStream& file, FourCCHeader& header, int64 dataSize, uint8 fill)
{
	file.seek(0, 2);
	chunks.padToAlignment(file);
	FChunkInfo* chunk = chunks.addChunk(&header, file.tell(), dataSize);
	header.writeId(file);
	file.writeUInt32(static_cast<uint32>(dataSize));
	std::vector<uint8> bytes(static_cast<size_t>(dataSize), fill);
	file.writeRaw(bytes.data(), dataSize);
	chunks.padToAlignment(file);
	return chunk;
}

} // namespace

TEST(FChunkListTest, DerivedQuantitiesFollowTheHeaderAndAlignment)
{
	WideHeader filler(0xAA);
	WideHeader meta(0x01);
	FChunkList chunks(&filler, 8);
	FChunkInfo* chunk = chunks.addChunk(&meta, 40, 24 + 13);
	EXPECT_EQ(chunks.getDataSize(chunk), 13);
	EXPECT_EQ(chunks.getDataStart(chunk), 64);
	EXPECT_EQ(chunks.getChunkEnd(chunk), 77);
	EXPECT_EQ(chunks.getAlignedEnd(chunk), 80);
	EXPECT_EQ(chunks.getCapacity(chunk), 16);
	EXPECT_EQ(chunks.getAlignedLength(chunk), 40);
	EXPECT_EQ(chunks.getSizeFieldPosition(chunk), 56);
	chunk->setDataSize(5);
	EXPECT_EQ(chunk->size, 29);
	int64 value = 17;
	EXPECT_EQ(chunks.alignUp(value), 3);
	EXPECT_EQ(value, 24);
	EXPECT_EQ(chunks.findChunk(&meta), chunk);
	EXPECT_EQ(chunks.findChunk(&filler), nullptr);

	FChunkInfo* copy = chunk->clone();
	EXPECT_EQ(copy->offset, 40);
	EXPECT_EQ(copy->header, &meta);
	copy->release();
}

TEST(FChunkListTest, WriteChunkChoosesTheSmallestFillerThatFits)
{
	FMemoryStream file;
	FChunkList chunks(&junk, 2);
	lay(chunks, file, data, 10, 'd');
	FChunkInfo* big = lay(chunks, file, junk, 100, ' ');
	FChunkInfo* small = lay(chunks, file, junk, 40, ' ');
	int64 smallOffset = small->offset;

	FMemoryStream payload;
	FChunkInfo* written = chunks.writeChunk(file, &list, bytesOf(payload, 36, 'x'));
	ASSERT_EQ(written, small);
	EXPECT_EQ(written->header, &list);
	// Four bytes left are too few for a filler: they are zeroed and the chunk keeps size 40.
	EXPECT_EQ(written->size, 40);
	EXPECT_EQ(chunks.total(), 3);
	EXPECT_EQ(idAt(file, smallOffset), "LIST");
	EXPECT_EQ(u32At(file, smallOffset + 4), 40u);
	EXPECT_EQ(file.getData()[smallOffset + 8 + 35], 'x');
	EXPECT_EQ(u32At(file, smallOffset + 8 + 36), 0u);
	EXPECT_EQ(big->header, &junk);
}

TEST(FChunkListTest, WriteChunkLeavesTheRestOfAFillerAsASmallerFiller)
{
	FMemoryStream file;
	FChunkList chunks(&junk, 2);
	FChunkInfo* filler = lay(chunks, file, junk, 40, ' ');
	lay(chunks, file, data, 4, 'd');

	FMemoryStream payload;
	FChunkInfo* written = chunks.writeChunk(file, &list, bytesOf(payload, 20, 'x'));
	ASSERT_EQ(written, filler);
	EXPECT_EQ(written->size, 20);
	ASSERT_EQ(chunks.total(), 3);
	FChunkInfo* rest = chunks.at(1);
	EXPECT_TRUE(chunks.isFiller(rest));
	EXPECT_EQ(rest->offset, 28);
	EXPECT_EQ(chunks.getDataSize(rest), 12);
	EXPECT_EQ(u32At(file, 4), 20u);
	EXPECT_EQ(idAt(file, 28), "JUNK");
	EXPECT_EQ(u32At(file, 32), 12u);
	EXPECT_EQ(file.getData()[36], 0x20);
	EXPECT_EQ(idAt(file, 48), "data");
}

TEST(FChunkListTest, WithoutAFittingFillerTheChunkGoesToTheEnd)
{
	// Empty list: appended at the end of the stream, padded to the alignment first.
	FMemoryStream file;
	file.writeRaw("abc", 3);
	FChunkList empty(&junk, 2);
	FMemoryStream payload;
	FChunkInfo* first = empty.writeChunk(file, &list, bytesOf(payload, 5, 'x'));
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->offset, 4);
	EXPECT_EQ(file.getSize(), 4 + 8 + 6);
	EXPECT_EQ(file.getData()[3], 0);

	// A trailing filler too small is taken over and grown.
	FMemoryStream grown;
	FChunkList chunks(&junk, 2);
	lay(chunks, grown, data, 4, 'd');
	FChunkInfo* tail = lay(chunks, grown, junk, 2, ' ');
	FMemoryStream large;
	EXPECT_EQ(chunks.writeChunk(grown, &info, bytesOf(large, 30, 'y')), tail);
	EXPECT_EQ(tail->size, 30);
	EXPECT_EQ(grown.getSize(), tail->offset + 8 + 30);

	// After another chunk: right behind its end.
	FMemoryStream more;
	FChunkInfo* after = chunks.writeChunk(grown, &list, bytesOf(more, 3, 'z'));
	ASSERT_NE(after, nullptr);
	EXPECT_EQ(after->offset, tail->offset + 8 + 30);
	EXPECT_EQ(chunks.total(), 3);
}

TEST(FChunkListTest, AdjacentFillersMergeIntoTheFirstOnesPlace)
{
	FMemoryStream file;
	FChunkList chunks(&junk, 2);
	lay(chunks, file, junk, 10, ' ');
	FChunkInfo* second = lay(chunks, file, junk, 20, ' ');
	ASSERT_TRUE(chunks.consolidateFillers(file));
	ASSERT_EQ(chunks.total(), 1);
	EXPECT_EQ(chunks.at(0), second);
	EXPECT_EQ(second->offset, 0);
	EXPECT_EQ(chunks.getDataSize(second), 38);
	EXPECT_EQ(u32At(file, 4), 38u);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.getData() + 18), 8), std::string(8, ' '));
}

TEST(FChunkListTest, FillersMoveBehindMovableChunksButNotPastFixedOnes)
{
	FMemoryStream file;
	FChunkList chunks(&junk, 2);
	FChunkInfo* filler = lay(chunks, file, junk, 7, ' '); // aligned length 16
	FChunkInfo* a = lay(chunks, file, list, 5, 'a');
	FChunkInfo* b = lay(chunks, file, info, 4, 'b');
	FChunkInfo* fixed = lay(chunks, file, data, 6, 'd');
	fixed->fixed = true;
	int64 aBefore = a->offset;
	int64 bBefore = b->offset;
	int64 fixedBefore = fixed->offset;

	ASSERT_TRUE(chunks.consolidateFillers(file));
	ASSERT_EQ(chunks.total(), 4);
	EXPECT_EQ(chunks.at(0), a);
	EXPECT_EQ(chunks.at(1), b);
	EXPECT_EQ(chunks.at(2), filler);
	EXPECT_EQ(chunks.at(3), fixed);
	EXPECT_EQ(a->offset, aBefore - 16);
	EXPECT_EQ(b->offset, bBefore - 16);
	EXPECT_EQ(fixed->offset, fixedBefore);
	EXPECT_EQ(chunks.getAlignedEnd(filler), fixed->offset);

	EXPECT_EQ(idAt(file, a->offset), "LIST");
	EXPECT_EQ(file.getData()[a->offset + 8], 'a');
	EXPECT_EQ(idAt(file, b->offset), "INFO");
	EXPECT_EQ(file.getData()[b->offset + 11], 'b');
	EXPECT_EQ(idAt(file, filler->offset), "JUNK");
	EXPECT_EQ(u32At(file, filler->offset + 4), 7u);
	EXPECT_EQ(idAt(file, fixed->offset), "data");
}

TEST(FChunkListTest, MakeFillerBlanksTheChunkForReuse)
{
	FMemoryStream file;
	FChunkList chunks(&junk, 2);
	lay(chunks, file, data, 4, 'd');
	FChunkInfo* old = lay(chunks, file, list, 12, 'o');
	lay(chunks, file, list, 6, 'p');
	chunks.makeFiller(file, &list, old->offset);
	EXPECT_TRUE(chunks.isFiller(old));
	EXPECT_FALSE(chunks.isFiller(chunks.at(2)));
	EXPECT_EQ(idAt(file, old->offset), "JUNK");
	EXPECT_EQ(u32At(file, old->offset + 4), 12u);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.getData() + old->offset + 8), 12), std::string(12, ' '));

	chunks.makeFiller(file, &list);
	EXPECT_TRUE(chunks.isFiller(chunks.at(2)));
}

TEST(FChunkListTest, TruncateCutsTheChunkThatHoldsThePosition)
{
	FMemoryStream file;
	FChunkList chunks(&junk, 2);
	lay(chunks, file, data, 10, 'd');  // 0..18
	lay(chunks, file, list, 10, 'l');  // 18..36
	FChunkInfo* third = lay(chunks, file, info, 10, 'i');
	lay(chunks, file, junk, 4, ' ');

	chunks.truncateAt(third->offset + 5);
	EXPECT_EQ(chunks.total(), 2);

	chunks.truncateAt(18 + 8 + 3);
	ASSERT_EQ(chunks.total(), 2);
	EXPECT_EQ(chunks.at(1)->size, 3);
	chunks.truncateAt(1000);
	EXPECT_EQ(chunks.total(), 2);
	EXPECT_EQ(chunks.getEndOfLastChunk(), 18 + 8 + 3);
}

TEST(FChunkListTest, TrailingFillerIsCutOffFilesOnly)
{
	TempFolder folder;
	std::string name = folder.file("chunks.bin");
	FMemoryStream image;
	FChunkList chunks(&junk, 2);
	lay(chunks, image, data, 10, 'd');
	FChunkInfo* filler = lay(chunks, image, junk, 30, ' ');
	int64 cut = filler->offset;
	EXPECT_FALSE(chunks.removeTrailingFiller(image));

	writeFile(name, std::vector<uint8>(image.getData(), image.getData() + image.getSize()));
	FILE* handle = std::fopen(name.c_str(), "r+b");
	ASSERT_NE(handle, nullptr);
	auto* file = new FFileStream(FFileStream::kModeWrite);
	file->attachFile(handle);
	EXPECT_TRUE(chunks.removeTrailingFiller(*file));
	file->release();
	EXPECT_EQ(static_cast<int64>(readFile(name).size()), cut);
	EXPECT_EQ(chunks.total(), 1);
	EXPECT_FALSE(chunks.removeTrailingFiller(image));
}
