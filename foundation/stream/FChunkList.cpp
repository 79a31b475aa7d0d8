// Filler reuse, merging, moving free space to the end and truncation over a chunked file.
#include "foundation/stream/FChunkList.h"

#include "foundation/stream/FFileStream.h"
#include "foundation/stream/FMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace Morvellan {

namespace {

bool includesHeader(const FChunkInfo* chunk)
{
	return chunk->header && chunk->header->sizeIncludesHeader();
}

} // namespace

MORV_DEFINE_CLASS_RECORD(FChunkInfo, CmObject, 0)

void FChunkInfo::setDataSize(int64 n)
{
	size = n;
	if (header && header->sizeIncludesHeader())
		size += header->getIdSize() + header->getSizeFieldSize();
}

FChunkList::FChunkList(IChunkHeader* fillerHeader, uint16 alignment)
: fillerHeader(fillerHeader), alignment(alignment ? alignment : 1)
{
	std::memset(copyBuffer, 0, sizeof copyBuffer);
}

FChunkList::~FChunkList()
{
	for (FChunkInfo* chunk : chunks)
		chunk->release();
}

FChunkInfo* FChunkList::addChunk(IChunkHeader* header, int64 offset, int64 size)
{
	auto* chunk = new FChunkInfo(header, offset, size);
	chunks.push_back(chunk);
	return chunk;
}

FChunkInfo* FChunkList::findChunk(const IChunkHeader* header) const
{
	for (FChunkInfo* chunk : chunks)
		if (chunk->header && chunk->header->isEqual(header))
			return chunk;
	return nullptr;
}

FChunkInfo* FChunkList::at(int32 index) const
{
	if (index < 0 || index >= total())
		return nullptr;
	return *std::next(chunks.begin(), index);
}

bool FChunkList::remove(FChunkInfo* chunk)
{
	auto found = std::find(chunks.begin(), chunks.end(), chunk);
	if (found == chunks.end())
		return false;
	chunks.erase(found);
	chunk->release();
	return true;
}

void FChunkList::removeFrom(Iterator first)
{
	for (auto it = first; it != chunks.end(); ++it)
		(*it)->release();
	chunks.erase(first, chunks.end());
}

bool FChunkList::isFiller(const FChunkInfo* chunk) const
{
	return chunk->header && chunk->header->isEqual(fillerHeader);
}

int32 FChunkList::headerSize() const
{
	return fillerHeader->getIdSize() + fillerHeader->getSizeFieldSize();
}

// ---- derived quantities ------------------------------------------------------------------------

int64 FChunkList::getDataSize(const FChunkInfo* chunk) const
{
	return includesHeader(chunk) ? chunk->size - headerSize() : chunk->size;
}

int64 FChunkList::getDataStart(const FChunkInfo* chunk) const
{
	return chunk->offset + headerSize();
}

int64 FChunkList::getChunkEnd(const FChunkInfo* chunk) const
{
	return chunk->offset + headerSize() + getDataSize(chunk);
}

int64 FChunkList::getAlignedEnd(const FChunkInfo* chunk) const
{
	int64 end = getChunkEnd(chunk);
	alignUp(end);
	return end;
}

int64 FChunkList::getAlignedLength(const FChunkInfo* chunk) const
{
	return getAlignedEnd(chunk) - chunk->offset;
}

int64 FChunkList::getCapacity(const FChunkInfo* chunk) const
{
	return getAlignedEnd(chunk) - chunk->offset - headerSize();
}

int64 FChunkList::getSizeFieldPosition(const FChunkInfo* chunk) const
{
	return chunk->offset + (chunk->header ? chunk->header->getIdSize() : fillerHeader->getIdSize());
}

int64 FChunkList::getEndOfLastChunk() const
{
	return chunks.empty() ? 0 : getChunkEnd(chunks.back());
}

bool FChunkList::isFollowedDirectly(const FChunkInfo* a, const FChunkInfo* b) const
{
	return getAlignedEnd(a) == b->offset;
}

int64 FChunkList::alignUp(int64& value) const
{
	int64 units = (value + alignment - 1) / alignment;
	value = units * alignment;
	return units;
}

// ---- writing helpers ---------------------------------------------------------------------------

bool FChunkList::writeZeros(FStream& stream, int64 count) const
{
	static const uint8 zeros[kCopyBufferSize] = {};
	while (count > 0)
	{
		int64 piece = std::min<int64>(count, kCopyBufferSize);
		if (stream.writeRaw(zeros, piece) != piece)
			return false;
		count -= piece;
	}
	return true;
}

bool FChunkList::writeBlanks(FStream& stream, int64 count) const
{
	uint8 blanks[kCopyBufferSize];
	std::memset(blanks, 0x20, sizeof blanks);
	while (count > 0)
	{
		int64 piece = std::min<int64>(count, kCopyBufferSize);
		if (stream.writeRaw(blanks, piece) != piece)
			return false;
		count -= piece;
	}
	return true;
}

int64 FChunkList::padToAlignment(FStream& stream) const
{
	int64 position = stream.tell();
	int64 aligned = position;
	alignUp(aligned);
	writeZeros(stream, aligned - position);
	return position / alignment;
}

bool FChunkList::copyBytes(FStream& source, FStream& target, int64 count)
{
	while (count > 0)
	{
		int64 piece = std::min<int64>(count, kCopyBufferSize);
		if (source.readRaw(copyBuffer, piece) != piece || target.writeRaw(copyBuffer, piece) != piece)
			return false;
		count -= piece;
	}
	return true;
}

// ---- operations --------------------------------------------------------------------------------

void FChunkList::makeFiller(FStream& stream, const IChunkHeader* header, int64 offset)
{
	for (FChunkInfo* chunk : chunks)
	{
		if (!chunk->header || !chunk->header->isEqual(header) || (offset != kAnyOffset && chunk->offset != offset))
			continue;
		chunk->header = fillerHeader;
		if (stream.seek(chunk->offset, 0) != chunk->offset)
			continue;
		if (chunk->writeId(stream) && chunk->writeSize(stream))
			writeBlanks(stream, getDataSize(chunk));
	}
}

FChunkInfo* FChunkList::writeChunk(FStream& stream, IChunkHeader* header, FMemoryStream& data)
{
	const int64 n = data.getSize();
	const int32 h = headerSize();

	FChunkInfo* best = nullptr;
	Iterator bestAt = chunks.end();
	for (auto it = chunks.begin(); it != chunks.end(); ++it)
	{
		if (isFiller(*it) && getCapacity(*it) >= n && (!best || getCapacity(*it) < getCapacity(best)))
		{
			best = *it;
			bestAt = it;
		}
	}

	if (best)
	{
		const int64 fillerAlignedEnd = getAlignedEnd(best);
		if (stream.seek(best->offset, 0) != best->offset)
			return nullptr;
		best->header = header;
		if (!best->writeId(stream) || !best->writeSize(stream) || stream.writeRaw(data.getData(), n) != n)
			return nullptr;
		padToAlignment(stream);
		const int64 rest = stream.tell();
		const int64 left = fillerAlignedEnd - rest;
		const int64 fillerData = left - h;
		if (fillerData < 0)
		{
			// Too little room for another filler: the chunk keeps the filler's size, data then zeros.
			writeZeros(stream, left);
			return best;
		}
		best->setDataSize(n);
		const int64 sizeField = getSizeFieldPosition(best);
		if (stream.seek(sizeField, 0) != sizeField || !best->writeSize(stream))
			return nullptr;
		auto* filler = new FChunkInfo(fillerHeader, rest, 0);
		filler->setDataSize(fillerData);
		chunks.insert(std::next(bestAt), filler);
		if (stream.seek(rest, 0) != rest || !filler->writeId(stream) || !filler->writeSize(stream))
			return nullptr;
		writeBlanks(stream, fillerData);
		return best;
	}

	FChunkInfo* chunk = nullptr;
	if (!chunks.empty() && isFiller(chunks.back()))
	{
		chunk = chunks.back();
		if (stream.seek(chunk->offset, 0) != chunk->offset)
			return nullptr;
		chunk->header = header;
		chunk->setDataSize(n);
	}
	else
	{
		bool placed = false;
		if (!chunks.empty())
		{
			int64 end = getChunkEnd(chunks.back());
			placed = stream.seek(end, 0) == end;
		}
		if (!placed && stream.seek(0, 2) < 0)
			return nullptr;
		padToAlignment(stream);
		chunk = addChunk(header, stream.tell(), 0);
		chunk->setDataSize(n);
	}
	if (!chunk->writeId(stream) || !chunk->writeSize(stream) || stream.writeRaw(data.getData(), n) != n)
		return nullptr;
	padToAlignment(stream);
	return chunk;
}

int32 FChunkList::mergeFillers(FStream& stream)
{
	int32 merged = 0;
	auto a = chunks.begin();
	while (a != chunks.end())
	{
		auto b = std::next(a);
		if (b == chunks.end())
			break;
		FChunkInfo* first = *a;
		FChunkInfo* second = *b;
		if (!isFiller(first) || !isFiller(second) || getAlignedEnd(first) != second->offset)
		{
			a = b;
			continue;
		}
		if (stream.seek(second->offset, 0) != second->offset || !writeBlanks(stream, headerSize()))
			return -1;
		second->size += second->offset - first->offset;
		second->offset = first->offset;
		chunks.erase(a);
		first->release();
		const int64 sizeField = getSizeFieldPosition(second);
		if (stream.seek(sizeField, 0) != sizeField || !second->writeSize(stream))
			return -1;
		merged = 1;
		a = b;
	}
	return merged;
}

int32 FChunkList::moveFillersToEnd(FStream& stream)
{
	for (auto f = chunks.begin(); f != chunks.end(); ++f)
	{
		FChunkInfo* filler = *f;
		if (!isFiller(filler))
			continue;
		auto runBegin = std::next(f);
		if (runBegin == chunks.end() || !isFollowedDirectly(filler, *runBegin))
			continue;
		auto runEnd = runBegin;
		while (runEnd != chunks.end() && !isFiller(*runEnd) && !(*runEnd)->fixed)
			++runEnd;
		if (runEnd == runBegin)
			continue;

		const int64 s = (*runBegin)->offset;
		const int64 e = getAlignedEnd(*std::prev(runEnd));
		const int64 d = e - s;
		FMemoryStream moved;
		if (stream.seek(s, 0) != s || !copyBytes(stream, moved, d))
			return -1;
		if (stream.seek(filler->offset, 0) != filler->offset || stream.writeRaw(moved.getData(), d) != d)
			return -1;
		padToAlignment(stream);
		if (!filler->writeId(stream) || !filler->writeSize(stream) || !writeBlanks(stream, getDataSize(filler)))
			return -1;

		const int64 back = s - filler->offset;
		for (auto it = runBegin; it != runEnd; ++it)
			(*it)->offset -= back;
		chunks.splice(f, chunks, runBegin, runEnd);
		filler->offset += d;
		return 1;
	}
	return 0;
}

bool FChunkList::consolidateFillers(FStream& stream)
{
	for (;;)
	{
		int32 merged = mergeFillers(stream);
		if (merged < 0)
			return false;
		int32 moved = moveFillersToEnd(stream);
		if (moved < 0)
			return false;
		if (merged == 0 && moved == 0)
			return true;
	}
}

void FChunkList::truncateAt(int64 position)
{
	auto it = std::find_if(chunks.begin(), chunks.end(),
	                       [&](const FChunkInfo* chunk) { return getChunkEnd(chunk) > position; });
	if (it == chunks.end())
		return;
	FChunkInfo* chunk = *it;
	if (position - chunk->offset < headerSize())
	{
		removeFrom(it);
		return;
	}
	chunk->size = position - chunk->offset - headerSize();
	if (includesHeader(chunk))
		chunk->size += headerSize();
	removeFrom(std::next(it));
}

bool FChunkList::removeTrailingFiller(FStream& stream)
{
	if (!stream.isTypeOf("FFileStream", true) || chunks.empty() || !isFiller(chunks.back()))
		return false;
	FChunkInfo* filler = chunks.back();
	if (!static_cast<FFileStream&>(stream).truncate(filler->offset))
		return false;
	chunks.pop_back();
	filler->release();
	return true;
}

} // namespace Morvellan
