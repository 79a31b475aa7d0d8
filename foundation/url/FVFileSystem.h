// One file-system face over either a native folder or a container file: paths given to it are
// relative to its root and are mapped onto the file system that does the work.
#pragma once

#include "foundation/filesystem/FFileSystem.h"

namespace Morvellan {

class FNPath;

class FVFileSystem : public FFileSystem
{
public:
	enum ModeFlags : uint8
	{
		kModeAlways = 1,
		kModeWritable = 2
	};

	// A native folder works on the native file system below it; a file whose type has a registered
	// handler works on the file system that the first such handler makes (possibly none). Only
	// native paths are taken for folders; any other path gives no file system.
	FVFileSystem(FPath* path, bool readOnly);
	// Takes over the caller's reference of the file system (the native one is never released).
	FVFileSystem(FFileSystem* fileSystem, bool readOnly);
	~FVFileSystem() override;

	FVFileSystem(const FVFileSystem&) = delete;
	FVFileSystem& operator=(const FVFileSystem&) = delete;

	MORV_TYPE_TEST(FVFileSystem, FFileSystem)
	MORV_DECLARE_CLASS_RECORD

	// Never copied: the inner file system belongs to this one.
	CmObject* clone() const override { return nullptr; }

	bool hasFileSystem() const { return inner != nullptr; }
	void setWritable(bool writable);
	bool isWritableMode() const { return (modeFlags & kModeWritable) != 0; }
	FFileSystem* getInnerFileSystem() const { return inner; }

	// A new path (the caller releases it) for the inner file system, or null for a path that would
	// leave the root (a ".." component).
	FPath* mapPath(FPath* path) const;
	// A new plain path relative to the root for an item of the inner file system.
	FPath* unmapPath(FPath* path) const;

	// Copies the folder's contents, folders included, to the same paths in the target (replacing
	// files); stops at the first failure. True when everything was copied.
	static bool copyFolder(FFileSystem* source, FPath* folder, FFileSystem* target, ProgressHook* progress);

	// ---- file-system operations, on mapped paths ---------------------------------------------------
	FStream* createFile(FPath* path, int32 mode, int32* error) override;
	FStream* openFile(FPath* path, int32 mode, int32* error) override;
	bool closeStream(FStream* stream) override;
	bool deleteFile(FPath* path) override;
	bool exists(FPath* path) override;
	bool rename(FPath* path, const ConstString& newName) override;
	bool move(FPath* source, FPath* destination, bool updateSource) override;
	// The given destination on success, or null; not limited by the writable flag.
	FPath* copy(FPath* source, FPath* destination, ProgressHook* progress, int32* error) override;
	bool createFolder(FPath* path) override;
	bool setCurrentFolder(FPath* path) override;
	bool getVolumeName(FPath* path, String& name) override;
	bool deleteFolder(FPath* path, bool recursive) override;
	bool getFileTimes(FPath* path, CmTime& modified, CmTime& created) override;
	int64 getFileSize(FPath* path) override;
	int64 getStreamSize(FStream* stream) override;
	bool makeLegalName(String& name, char16 replacement, bool trim) override;
	FFileIterator* createIterator(FPath* folder, bool resolveAliases, bool skipTypeDetection) override;

private:
	bool canWrite() const { return inner && isWritableMode(); }

	FPath* sourcePath = nullptr;
	FFileSystem* inner = nullptr;
	bool nativeInner = false;
	FNPath* root = nullptr;
	uint8 modeFlags = kModeAlways;
};

} // namespace Morvellan
