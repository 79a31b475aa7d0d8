// The picture of a chunked file that the audio-file writers keep while they rewrite metadata in
// place: chunks and free-space fillers in file order, with filler reuse, merging, moving free space
// to the end and cutting it off. Independent of the chunk format, which the header objects supply.
#pragma once

#include "foundation/base/objects/CmObject.h"

#include <list>

namespace Morvellan {

class FMemoryStream;
class FStream;

// A chunk-header type: the widths of the id and size fields and how to write them.
class IChunkHeader
{
public:
	virtual ~IChunkHeader() = default;

	virtual bool isEqual(const IChunkHeader* other) const = 0;
	virtual int32 getIdSize() const = 0;
	virtual bool writeId(FStream& stream) const = 0;
	virtual int32 getSizeFieldSize() const = 0;
	virtual bool writeSize(FStream& stream, int64 size) const = 0;
	// Whether the stored size counts the id and size fields too.
	virtual bool sizeIncludesHeader() const = 0;
};

class FChunkInfo : public CmObject
{
public:
	FChunkInfo() = default;
	FChunkInfo(IChunkHeader* header, int64 offset, int64 size) : header(header), offset(offset), size(size) {}
	FChunkInfo(const FChunkInfo& other)
	: CmObject(other), header(other.header), offset(other.offset), size(other.size), fixed(other.fixed)
	{
	}

	MORV_TYPE_TEST(FChunkInfo, CmObject)
	MORV_DECLARE_CLASS_RECORD

	FChunkInfo* clone() const override { return new FChunkInfo(*this); }

	bool writeId(FStream& stream) const { return header && header->writeId(stream); }
	bool writeSize(FStream& stream) const { return header && header->writeSize(stream, size); }
	// n, plus the header fields when this chunk's type counts them in its size.
	void setDataSize(int64 n);

	// Not owned.
	IChunkHeader* header = nullptr;
	// Position of the id field.
	int64 offset = 0;
	// The value of the size field.
	int64 size = 0;
	// Never moved (the writers mark the audio data chunk).
	bool fixed = false;
};

class FChunkList
{
public:
	static constexpr int64 kAnyOffset = -1;
	static constexpr int32 kCopyBufferSize = 1024;

	// The filler header gives the free-space chunks' type and the header widths used throughout.
	FChunkList(IChunkHeader* fillerHeader, uint16 alignment);
	FChunkList(const FChunkList&) = delete;
	FChunkList& operator=(const FChunkList&) = delete;
	~FChunkList();

	FChunkInfo* addChunk(IChunkHeader* header, int64 offset, int64 size);
	FChunkInfo* findChunk(const IChunkHeader* header) const;
	int32 total() const { return static_cast<int32>(chunks.size()); }
	FChunkInfo* at(int32 index) const;
	// Releases the chunk; false when it is not in the list.
	bool remove(FChunkInfo* chunk);

	int64 getDataStart(const FChunkInfo* chunk) const;
	int64 getDataSize(const FChunkInfo* chunk) const;
	int64 getCapacity(const FChunkInfo* chunk) const;
	// Unaligned; 0 for an empty list.
	int64 getEndOfLastChunk() const;

	// Every chunk of that header (at that offset, unless kAnyOffset) becomes blank free space.
	void makeFiller(FStream& stream, const IChunkHeader* header, int64 offset = kAnyOffset);
	// Into the smallest filler that can take the data, else at the end; null when a seek failed.
	FChunkInfo* writeChunk(FStream& stream, IChunkHeader* header, FMemoryStream& data);
	// Merges neighbouring fillers and moves fillers behind movable chunks until nothing changes.
	bool consolidateFillers(FStream& stream);
	void truncateAt(int64 position);
	// File streams only: cuts a trailing filler off the file.
	bool removeTrailingFiller(FStream& stream);

	int64 getChunkEnd(const FChunkInfo* chunk) const;
	int64 getAlignedEnd(const FChunkInfo* chunk) const;
	int64 getAlignedLength(const FChunkInfo* chunk) const;
	int64 getSizeFieldPosition(const FChunkInfo* chunk) const;
	bool isFollowedDirectly(const FChunkInfo* a, const FChunkInfo* b) const;
	// Rounds value up to the alignment in place and answers it in alignment units.
	int64 alignUp(int64& value) const;
	// Zero bytes up to the next multiple of the alignment; answers the position before, in units.
	int64 padToAlignment(FStream& stream) const;
	bool copyBytes(FStream& source, FStream& target, int64 count);

	bool isFiller(const FChunkInfo* chunk) const;
	int32 headerSize() const;

private:
	using Iterator = std::list<FChunkInfo*>::iterator;

	// 1 changed, 0 nothing to do, -1 failure.
	int32 mergeFillers(FStream& stream);
	int32 moveFillersToEnd(FStream& stream);
	bool writeBlanks(FStream& stream, int64 count) const;
	bool writeZeros(FStream& stream, int64 count) const;
	void removeFrom(Iterator first);

	std::list<FChunkInfo*> chunks;
	uint8 copyBuffer[kCopyBufferSize];
	IChunkHeader* fillerHeader;
	uint16 alignment;
};

} // namespace Morvellan
