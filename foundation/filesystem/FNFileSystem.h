// The file system of the operating system: the one process-wide object through which files and
// folders on disk are created, opened, copied, moved, deleted and trashed, folders listed, and
// volumes and system errors described. Archive-URL paths are handed to the archive manager.
#pragma once

#include "foundation/base/threads/FLock.h"
#include "foundation/base/objects/IPtr.h"
#include "foundation/filesystem/FFileSystem.h"
#include "foundation/path/INativeFileSystem.h"

#include <ctime>
#include <memory>
#include <vector>

namespace Morvellan {

class FFileType;
class FNPath;
class MountObserver;

class FNFileSystem : public FFileSystem, public INativeFileSystem
{
public:
	// Volume kinds; a set of kinds is a mask.
	enum VolumeKind : int32
	{
		kVolumeHidden = 0,
		kVolumeHarddisk = 2,
		kVolumeRemovable = 4,
		kVolumeCompactDisc = 8,
		kVolumeNetwork = 32,
		kVolumeArchive = 64
	};
	static constexpr int32 kVisibleVolumes = 126;
	static constexpr uint32 kHiddenVolumesOnly = 0x80000000u;
	static constexpr int32 kNoCreatorCode = 0x3F3F3F;
	// Size units of formatFileSize.
	enum SizeUnit : int32
	{
		kUnitBytes = 1,
		kUnitKB = 2,
		kUnitMB = 3
	};

	using IdleCallback = void (*)();
	// The local time of day used to rename items that clash in the trash; settable for tests.
	using LocalTimeSource = std::tm (*)();

	// The process-wide instance, built during static initialisation.
	static FNFileSystem& instance();

	FNFileSystem(const FNFileSystem&) = delete;
	FNFileSystem& operator=(const FNFileSystem&) = delete;

	// The one instance is never freed by reference counting.
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }

	MORV_TYPE_TEST(FNFileSystem, FFileSystem)

	CmObject* clone() const override { return nullptr; }

	// ---- files -------------------------------------------------------------------------------
	FStream* createFile(FPath* path, int32 mode, int32* error) override;
	// A URL that is not a "file" URL opens through openUrl when the mode has kModeUrl.
	FStream* openFile(FPath* path, int32 mode, int32* error) override;
	// False when the stream could not write what it still held or its close failed. A stream that
	// names a URL handler is closed by that handler.
	bool closeStream(FStream* stream) override;
	bool deleteFile(FPath* path) override;
	bool exists(FPath* path) override;
	bool rename(FPath* path, const ConstString& newName) override;
	bool move(FPath* source, FPath* destination, bool updateSource) override;
	FPath* copy(FPath* source, FPath* destination, ProgressHook* progress, int32* error) override;
	bool getVolumeName(FPath* path, String& name) override;
	// Dates are not read yet: answers false and leaves both untouched.
	bool getFileTimes(FPath* path, CmTime& modified, CmTime& created) override;
	int64 getFileSize(FPath* path) override;
	int64 getStreamSize(FStream* stream) override;
	bool isComponentFileSystem(FPath* path) override;
	bool makeLegalName(String& name, char16 replacement, bool trim) override;
	bool isWritable(FPath* path) override;
	bool setWritable(FPath* path, bool writable) override;
	FFileIterator* createIterator(FPath* folder, bool resolveAliases, bool skipTypeDetection) override;

	// ---- folders -----------------------------------------------------------------------------
	bool createFolder(FPath* path) override;
	bool setCurrentFolder(FPath* path) override;
	// With recursive, the contents go first; links are deleted, never followed.
	bool deleteFolder(FPath* path, bool recursive) override;

	// The destination path or null; a destination made here is handed over with its own reference.
	virtual FPath* copyFile(FPath* source, FPath* destination, ProgressHook* progress, bool overwrite);
	virtual bool copyFolderStructure(FPath* source, FPath* destination);
	// depth -1: unlimited.
	virtual bool copyFolderContents(FPath* source, FPath* destination, int32 depth, bool overwrite);
	virtual bool removeEmptySubfolders(FPath* folder);
	virtual bool isFolderEmpty(FPath* folder);
	// Moves the item into the trash of its volume; never deletes it.
	virtual bool moveToTrash(FPath* path);
	virtual bool changeFileType(FPath* path, const FFileType& type);
	bool isFolder(FPath* path) override;
	// Appends every entry named exactly name below folder; true when the list is not empty after.
	virtual bool findFiles(const ConstString& name, FPath* folder, std::vector<IPtr<FNPath>>& result);
	virtual bool correctNameCase(FPath* path);
	virtual bool formatFileSize(FPath* path, String& text, int32 unit);

	// ---- volumes (FNFileSystemVolumes.cpp) ---------------------------------------------------
	virtual void getVolumes(std::vector<IPtr<FNPath>>& result, uint32 kindMask);
	virtual int32 getVolumeKind(FPath* path);
	// The translated text; null for kinds without a text.
	virtual const char16* getVolumeKindText(int32 kind);
	// A new folder path (the caller releases it), or null.
	virtual FNPath* getVolumeRoot(FPath* path);
	virtual bool getFreeSpace(FPath* path, uint64& freeBytes, uint64* totalBytes);
	bool isFileSizeLimited(FNPath* path);
	bool getDiskId(FPath* path, String& id);
	bool getWholeDiskId(FPath* path, String& id);

	// ---- mount notices (FNFileSystemMounts.cpp) -----------------------------------------------
	// Listeners (not owned) receive "VolMount" and "VolUnmount" messages posted through the messenger, so
	// they arrive on the main thread; a listener cancels its pending messages before it dies. The first
	// listener starts the watch on the system's mount table.
	void addMountListener(FUnknown* listener);
	void removeMountListener(FUnknown* listener);
	// Posts a copy of a message of that name, with a copy of the root path under "kRootPath" when one is
	// given, to every listener. False, and nothing posted, for any name but the two.
	bool notifyMount(const char8* name, FPath* rootPath);

	// ---- names and kinds ---------------------------------------------------------------------
	virtual bool isHidden(FPath* path);
	// The stream of the URL's protocol handler (attached on first use), or null when there is no
	// handler or it cannot open the URL. The stream goes back through closeStream.
	virtual FStream* openUrl(FPath* path);
	virtual bool isNativeFileSystem() { return true; }
	bool isAbsolutePath(const FPath* path) override;
	bool isRootText(const ConstString& text) override;
	virtual bool isNotVfsContainerFile(FPath* path);
	virtual void setCreatorCode(int32 code) { creatorCode = code; }
	virtual int32 getCreatorCode() const { return creatorCode; }
	bool makeLegalFolderPart(String& folderPart, char16 replacement) override;
	bool determineKind(FPath* path) override;

	// ---- links ---------------------------------------------------------------------------------
	bool isSymbolicLink(FPath* path);
	bool readSymbolicLink(FPath* path, String& text);
	bool createSymbolicLink(FPath* target, FPath* link);
	bool resolveLink(FPath* path);
	// The system has no alias records.
	bool canCreateAlias(FPath*, FPath*) { return false; }

	// ---- errors --------------------------------------------------------------------------------
	// The program's code (0, -2000 to -2006) for a system error number.
	static int32 getErrorCode(int32 systemError);
	static void getErrorText(int32 systemError, String& text);

	// ---- process-wide hooks --------------------------------------------------------------------
	// The first callback set stays; later calls do nothing.
	static void setIdleCallback(IdleCallback callback);
	static IdleCallback getIdleCallback();
	// Null restores the system clock.
	static void setLocalTimeSource(LocalTimeSource source);

private:
	FNFileSystem();
	~FNFileSystem() override;

	// A trash-clash name: base + " H-M-S" + extension.
	bool renameForTrash(FNPath& item);

	void stopMountObserver();
	static void stopMountObserverAtExit();

	int32 creatorCode = kNoCreatorCode;
	Base::Thread::FLock mountLock{"FLock"};
	std::vector<FUnknown*> mountListeners;
	// Last, so that its thread has stopped before the listeners go. Deleted through a function set when it is
	// started, so that programs that never listen carry none of the notice code.
	std::unique_ptr<MountObserver, void (*)(MountObserver*)> mountObserver{nullptr, nullptr};
};

} // namespace Morvellan
