// The container in which projects and pools are stored: named root objects, each as a "ROOT" chunk
// (name and class name) followed by an "ARCH" chunk holding the object in the binary object
// archive. Roots are listed first and read only when asked for by name.
#pragma once

#include "foundation/base/text/String.h"

#include <memory>
#include <vector>

namespace Morvellan {

class CmObject;
class FStream;
class IArchiveErrorHook;

class FContainerFile
{
public:
	static constexpr uint32 kRiffId = 0x52494646;    // "RIFF": 32-bit sizes
	static constexpr uint32 kRif2Id = 0x52494632;    // "RIF2": 64-bit sizes
	static constexpr uint32 kRootChunkId = 0x524F4F54; // "ROOT"
	static constexpr uint32 kArchChunkId = 0x41524348; // "ARCH"

	struct RootInfo
	{
		String name;
		String className;
		// Not released by the container.
		CmObject* object = nullptr;
		int64 rootChunkPosition = 0;
		// Start of the chunk after the "ROOT" chunk, its "ARCH" chunk.
		int64 archivePosition = 0;
		// Length of the "ARCH" chunk with its id and size fields.
		int64 archiveLength = 0;
	};

	// The stream is not owned. large selects "RIF2"; reading sets it from the header.
	explicit FContainerFile(FStream* stream, int32 large = 0);
	FContainerFile(const FContainerFile&) = delete;
	FContainerFile& operator=(const FContainerFile&) = delete;
	~FContainerFile();

	bool addRoot(const ConstString& name, CmObject* object);
	// The whole container from the start of the stream.
	bool write(uint32 formType);
	// The header and the list of roots, with whatever form type the file has.
	bool open();
	bool readRoots(uint32 expectedFormType);
	// The root's object, read on first request; the caller decides who releases it.
	CmObject* getObject(const ConstString& name, IArchiveErrorHook* context = nullptr);

	int32 getRootCount() const { return static_cast<int32>(roots.size()); }
	RootInfo* getRootInfo(int32 index) const;
	const String* getRootName(int32 index) const;
	const String* getRootClassName(int32 index) const;
	int32 findRoot(const ConstString& name) const;

	// False when the name exists already or a step failed.
	bool appendRoot(const ConstString& name, CmObject* object);
	// Only file streams can be shortened; any other stream fails before anything changes.
	bool removeRoot(const ConstString& name);
	bool replaceRoot(const ConstString& name, CmObject* object);

	static CmObject* loadRoot(FStream* stream, const ConstString& name);
	static bool removeRoot(FStream* stream, const ConstString& name);
	static bool appendRoot(FStream* stream, const ConstString& name, CmObject* object);
	static bool replaceRoot(FStream* stream, const ConstString& name, CmObject* object);

	int32 isLarge() const { return large; }
	// The object archive's error code after a failed write; 0 otherwise.
	int32 getError() const { return error; }

private:
	int32 chunkHeaderSize() const { return large ? 12 : 8; }
	int32 formHeaderSize() const { return large ? 16 : 12; }
	bool writeSizeField(int64 size);
	bool readChunkHeader(uint32& id, int64& size);
	bool readHeader(uint32& formType, int64& formSize);
	bool beginChunk(uint32 id);
	bool endChunk();
	bool writeText(const String& text);
	bool readText(String& text, int64 chunkEnd);
	bool writeRoot(RootInfo& root);
	bool fixFormSize();
	bool moveTail(int64 from, int64 distance);
	int64 streamLength();

	FStream* stream;
	int32 large;
	int64 openChunkPosition = 0;
	std::vector<std::unique_ptr<RootInfo>> roots;
	int32 error = 0;
};

} // namespace Morvellan
