// The classic file-system object: one set of operations to create, open, copy, move, delete and
// list files and folders, whatever stores them. The base answers neutrally and copies between file
// systems and counts folder entries on top of the other operations.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"

namespace Morvellan {

class CmTime;
class FFileIterator;
class FPath;
class FStream;
class ProgressHook;

class FFileSystem : public CmObject
{
public:
	// Open modes of createFile and openFile, shared by every file system.
	enum OpenMode : int32
	{
		kModeUrl = 0x01,          // a URL path may be opened through URL handling
		kModeReadWrite = 0x02,    // read and write (createFile: read-write file, emptied)
		kModeComponent = 0x04,    // handed on unchanged to component file systems
		kModeReadWriteAlt = 0x08, // read and write, like 0x02
		kModeUnused = 0x10,       // set by some callers, read by none
		kModeUnbuffered = 0x20    // plain descriptor, system cache kept clear (native file system)
	};
	static constexpr int32 kCopyChunkSize = 0x10000;

	FFileSystem() = default;

	MORV_TYPE_TEST(FFileSystem, CmObject)
	MORV_DECLARE_CLASS_RECORD

	CmObject* clone() const override = 0;

	// The stream belongs to the caller and goes back through closeStream of this file system.
	virtual FStream* createFile(FPath* path, int32 mode, int32* error);
	virtual FStream* openFile(FPath* path, int32 mode, int32* error);
	virtual bool closeStream(FStream* stream);
	virtual bool deleteFile(FPath* path);
	virtual bool exists(FPath* path);
	virtual bool rename(FPath* path, const ConstString& newName);
	virtual bool move(FPath* source, FPath* destination, bool updateSource);
	// The destination path, or null; never overwrites.
	virtual FPath* copy(FPath* source, FPath* destination, ProgressHook* progress, int32* error);
	virtual bool createFolder(FPath* path);
	virtual bool setCurrentFolder(FPath* path);
	virtual bool getVolumeName(FPath* path, String& name);
	virtual bool deleteFolder(FPath* path, bool recursive);
	virtual bool getFileTimes(FPath* path, CmTime& modified, CmTime& created);
	virtual int64 getFileSize(FPath* path);
	virtual int64 getStreamSize(FStream* stream);
	virtual bool reservedQuery();
	virtual bool isComponentFileSystem(FPath* path);
	// True when the name was changed.
	virtual bool makeLegalName(String& name, char16 replacement, bool trim);
	virtual bool isWritable(FPath* path);
	virtual bool setWritable(FPath* path, bool writable);
	// A new iterator (the caller releases it), or null.
	virtual FFileIterator* createIterator(FPath* folder, bool resolveAliases, bool skipTypeDetection);
	// Folders count folderWeight (and their contents when recursive), everything else 1; the sizes
	// of the counted files are added to totalBytes when given.
	virtual int32 countEntries(FPath* folder, int32 folderWeight, bool recursive, int64* totalBytes);

	// Copies a file from one file system to another in 64 KiB chunks. The destination path, or null;
	// a failed or cancelled copy leaves no destination file behind.
	static FPath* copyBetween(FFileSystem* sourceSystem, FPath* source, FFileSystem* destinationSystem,
							  FPath* destination, ProgressHook* progress, bool overwrite, int32* error);

	// A byte count as text: up to 1024 as "%d Bytes", else "%.2f KB" (MB, GB, TB).
	static String sizeToText(double bytes);
};

} // namespace Morvellan
