// Writing, listing, loading, appending and removing the named roots of a container file.
#include "foundation/path/FContainerFile.h"

#include "foundation/base/objects/CmObject.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FFileStream.h"
#include "foundation/stream/FStream.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Morvellan {

namespace {

constexpr int64 kTailCopyPiece = 1024;

// Restores the stream's byte order when the header has been read.
class ByteOrderScope
{
public:
	ByteOrderScope(FStream& stream, int16 order) : stream(stream), saved(stream.getByteOrder())
	{
		stream.setByteOrder(order);
	}
	~ByteOrderScope() { stream.setByteOrder(saved); }

private:
	FStream& stream;
	int16 saved;
};

} // namespace

FContainerFile::FContainerFile(FStream* stream, int32 large) : stream(stream), large(large ? 1 : 0) {}

FContainerFile::~FContainerFile() = default;

bool FContainerFile::addRoot(const ConstString& name, CmObject* object)
{
	auto root = std::make_unique<RootInfo>();
	root->name.assign(name);
	root->object = object;
	if (object)
		root->className.assign8(object->className());
	roots.push_back(std::move(root));
	return true;
}

FContainerFile::RootInfo* FContainerFile::getRootInfo(int32 index) const
{
	if (index < 0 || index >= getRootCount())
		return nullptr;
	return roots[static_cast<size_t>(index)].get();
}

const String* FContainerFile::getRootName(int32 index) const
{
	RootInfo* root = getRootInfo(index);
	return root ? &root->name : nullptr;
}

const String* FContainerFile::getRootClassName(int32 index) const
{
	RootInfo* root = getRootInfo(index);
	return root ? &root->className : nullptr;
}

int32 FContainerFile::findRoot(const ConstString& name) const
{
	for (int32 i = 0; i < getRootCount(); ++i)
		if (roots[static_cast<size_t>(i)]->name.compare(name, 0) == 0)
			return i;
	return -1;
}

// ---- writing -----------------------------------------------------------------------------------

bool FContainerFile::writeSizeField(int64 size)
{
	if (large)
		return size >= 0 && stream->writeInt64(size);
	// A 32-bit field cannot hold more; wrapping it would leave a container no reader can walk.
	if (size < 0 || size > static_cast<int64>(UINT32_MAX))
		return false;
	return stream->writeUInt32(static_cast<uint32>(size));
}

bool FContainerFile::beginChunk(uint32 id)
{
	openChunkPosition = stream->tell();
	return openChunkPosition >= 0 && stream->writeUInt32(id) && writeSizeField(0);
}

bool FContainerFile::endChunk()
{
	int64 end = stream->tell();
	int64 size = end - openChunkPosition - chunkHeaderSize();
	if (stream->seek(openChunkPosition + 4, 0) != openChunkPosition + 4 || !writeSizeField(size))
		return false;
	return stream->seek(end, 0) == end;
}

bool FContainerFile::writeText(const String& text)
{
	const char8* bytes = text.narrowText();
	int32 length = static_cast<int32>(std::char_traits<char8>::length(bytes));
	return stream->writeInt32(length) && (length == 0 || stream->writeRaw(bytes, length) == length);
}

bool FContainerFile::writeRoot(RootInfo& root)
{
	root.rootChunkPosition = stream->tell();
	if (!beginChunk(kRootChunkId) || !writeText(root.name) || !writeText(root.className) || !endChunk())
		return false;
	root.archivePosition = stream->tell();
	if (!beginChunk(kArchChunkId))
		return false;
	FNewArchive archive(stream, FArchive::kModeWrite, nullptr, large != 0);
	if (!archive.writeObject(root.object))
	{
		error = archive.checkError();
		return false;
	}
	if (!endChunk())
		return false;
	root.archiveLength = stream->tell() - root.archivePosition;
	return true;
}

bool FContainerFile::fixFormSize()
{
	int64 end = stream->tell();
	int64 formSize = end - formHeaderSize();
	if (stream->seek(4, 0) != 4 || !writeSizeField(formSize))
		return false;
	return stream->seek(end, 0) == end;
}

bool FContainerFile::write(uint32 formType)
{
	if (!stream)
		return false;
	error = 0;
	try
	{
		if (stream->seek(0, 0) != 0 || !stream->writeUInt32(large ? kRif2Id : kRiffId) || !writeSizeField(0)
		    || !stream->writeUInt32(formType))
			return false;
		for (auto& root : roots)
			if (!writeRoot(*root))
				return false;
		return fixFormSize();
	}
	catch (...)
	{
		return false;
	}
}

// ---- reading -----------------------------------------------------------------------------------

int64 FContainerFile::streamLength()
{
	int64 here = stream->tell();
	int64 end = stream->seek(0, 2);
	stream->seek(here, 0);
	return end;
}

bool FContainerFile::readHeader(uint32& formType, int64& formSize)
{
	if (!stream)
		return false;
	// Containers are big-endian whatever the stream was set to.
	ByteOrderScope bigEndian(*stream, kBigEndian);
	uint32 id = 0;
	if (stream->seek(0, 0) != 0 || !stream->readUInt32(id))
		return false;
	if (id == kRiffId)
		large = 0;
	else if (id == kRif2Id)
		large = 1;
	else
		return false;
	if (large)
	{
		if (!stream->readInt64(formSize) || formSize < 0)
			return false;
	}
	else
	{
		uint32 narrow = 0;
		if (!stream->readUInt32(narrow))
			return false;
		formSize = narrow;
	}
	return stream->readUInt32(formType);
}

bool FContainerFile::readChunkHeader(uint32& id, int64& size)
{
	if (!stream->readUInt32(id))
		return false;
	if (large)
		return stream->readInt64(size) && size >= 0;
	uint32 narrow = 0;
	if (!stream->readUInt32(narrow))
		return false;
	size = narrow;
	return true;
}

bool FContainerFile::readText(String& text, int64 chunkEnd)
{
	int32 length = 0;
	if (!stream->readInt32(length) || length < 0 || stream->tell() + length > chunkEnd)
		return false;
	std::vector<char8> bytes(static_cast<size_t>(length));
	if (length > 0 && stream->readRaw(bytes.data(), length) != length)
		return false;
	text.assign8(bytes.data(), length, false);
	return true;
}

bool FContainerFile::readRoots(uint32 expectedFormType)
{
	roots.clear();
	uint32 formType = 0;
	int64 formSize = 0;
	if (!readHeader(formType, formSize) || formType != expectedFormType)
		return false;
	const int64 nothingLeft = large ? 8 : 4;
	if (formSize <= nothingLeft)
		return true;

	const int64 length = streamLength();
	int64 remaining = formSize;
	for (;;)
	{
		int64 chunkStart = stream->tell();
		uint32 id = 0;
		int64 size = 0;
		bool ok = readChunkHeader(id, size);
		// A size near the top of the range would overflow the end: checked before adding.
		ok = ok && chunkStart >= 0 && size <= std::numeric_limits<int64>::max() - chunkStart - chunkHeaderSize();
		int64 chunkEnd = ok ? chunkStart + chunkHeaderSize() + size : 0;
		// No chunk can reach beyond the file; a larger size is damage.
		ok = ok && (length < 0 || chunkEnd <= length);
		if (ok && id == kArchChunkId)
		{
			ok = !roots.empty();
			if (ok)
			{
				roots.back()->archivePosition = chunkStart;
				roots.back()->archiveLength = size + chunkHeaderSize();
			}
		}
		else if (ok && id == kRootChunkId)
		{
			auto root = std::make_unique<RootInfo>();
			ok = readText(root->name, chunkEnd) && readText(root->className, chunkEnd);
			root->rootChunkPosition = chunkStart;
			root->archivePosition = chunkEnd;
			if (ok)
				roots.push_back(std::move(root));
		}
		if (!ok || stream->seek(chunkEnd, 0) != chunkEnd)
		{
			roots.clear();
			return false;
		}
		remaining -= size + chunkHeaderSize();
		if (remaining <= nothingLeft)
			return true;
	}
}

bool FContainerFile::open()
{
	uint32 formType = 0;
	int64 formSize = 0;
	return readHeader(formType, formSize) && readRoots(formType);
}

CmObject* FContainerFile::getObject(const ConstString& name, IArchiveErrorHook* context)
{
	RootInfo* root = getRootInfo(findRoot(name));
	if (!root)
		return nullptr;
	if (root->object)
		return root->object;
	uint32 id = 0;
	int64 size = 0;
	if (stream->seek(root->archivePosition, 0) != root->archivePosition || !readChunkHeader(id, size)
	    || id != kArchChunkId)
		return nullptr;
	FNewArchive archive(stream, FArchive::kModeRead, context, large != 0);
	const char8* className = root->className.isEmpty() ? nullptr : root->className.narrowText();
	root->object = archive.readObject(className);
	return root->object;
}

// ---- changing an existing container ------------------------------------------------------------

bool FContainerFile::appendRoot(const ConstString& name, CmObject* object)
{
	if (!open() || findRoot(name) >= 0)
		return false;
	int64 end = stream->seek(0, 2);
	if (end < 0)
		return false;
	auto root = std::make_unique<RootInfo>();
	root->name.assign(name);
	root->object = object;
	if (object)
		root->className.assign8(object->className());
	error = 0;
	if (!writeRoot(*root) || !fixFormSize())
		return false;
	roots.push_back(std::move(root));
	return true;
}

bool FContainerFile::moveTail(int64 from, int64 distance)
{
	int64 length = stream->seek(0, 2);
	if (length < from || from + distance < 0)
		return false;
	char8 piece[kTailCopyPiece];
	for (int64 source = from; source < length;)
	{
		int64 count = std::min(kTailCopyPiece, length - source);
		if (stream->seek(source, 0) != source || stream->readRaw(piece, count) != count)
			return false;
		if (stream->seek(source + distance, 0) != source + distance || stream->writeRaw(piece, count) != count)
			return false;
		source += count;
	}
	return static_cast<FFileStream*>(stream)->truncate(length + distance);
}

bool FContainerFile::removeRoot(const ConstString& name)
{
	if (!stream || !stream->isTypeOf("FFileStream", true))
		return false;
	if (!open())
		return false;
	int32 index = findRoot(name);
	if (index < 0)
		return false;
	RootInfo& root = *roots[static_cast<size_t>(index)];
	int64 removedEnd = root.archiveLength > 0 ? root.archivePosition + root.archiveLength : root.archivePosition;
	int64 distance = root.rootChunkPosition - removedEnd;
	if (!moveTail(removedEnd, distance))
		return false;
	roots.erase(roots.begin() + index);
	for (size_t i = static_cast<size_t>(index); i < roots.size(); ++i)
	{
		roots[i]->rootChunkPosition += distance;
		roots[i]->archivePosition += distance;
	}
	return stream->seek(0, 2) >= 0 && fixFormSize();
}

bool FContainerFile::replaceRoot(const ConstString& name, CmObject* object)
{
	if (!open())
		return false;
	if (findRoot(name) >= 0 && !removeRoot(name))
		return false;
	return appendRoot(name, object);
}

CmObject* FContainerFile::loadRoot(FStream* stream, const ConstString& name)
{
	FContainerFile container(stream, 0);
	return container.open() ? container.getObject(name) : nullptr;
}

bool FContainerFile::removeRoot(FStream* stream, const ConstString& name)
{
	FContainerFile container(stream, 0);
	return container.removeRoot(name);
}

bool FContainerFile::appendRoot(FStream* stream, const ConstString& name, CmObject* object)
{
	FContainerFile container(stream, 0);
	return container.appendRoot(name, object);
}

bool FContainerFile::replaceRoot(FStream* stream, const ConstString& name, CmObject* object)
{
	FContainerFile container(stream, 0);
	return container.replaceRoot(name, object);
}

} // namespace Morvellan
