// A file system whose files are stored in one archive file. Stored entries are read as windows on the
// archive file; an entry created or opened for writing gets its own file in a private cache folder
// (copy on write), so the archive file itself is never changed here. The formats are subclasses.
#pragma once

#include "foundation/filearchive/FFileArchiveNode.h"
#include "foundation/filesystem/FFileIterator.h"
#include "foundation/filesystem/FFileSystem.h"

#include <atomic>

namespace Morvellan {

class FNPath;
class FStream;
class ProgressHook;
class FConsole;

// Lists the children of one folder node.
class FFileArchiveIterator : public FFileIterator
{
public:
	FFileArchiveIterator(FPath* folder, FFileArchiveNode* node);
	~FFileArchiveIterator() override;

	MORV_TYPE_TEST(FFileArchiveIterator, FFileIterator)

	FPath* current() override;
	FPath* next() override;
	void first() override { index = 0; }

private:
	FFileArchiveNode* node;
	std::size_t index = 0;
	FPath* entry = nullptr;
};

class FFileArchive : public FFileSystem
{
public:
	enum Flags : int32
	{
		kPersistentCache = 0x1,
		kPrivateEntryStreams = 0x2,
		kBufferedArchiveStream = 0x4
	};

	// The archive file; flags 0x4.
	explicit FFileArchive(FPath* archivePath);
	// An open stream (a reference is held); flags 0.
	explicit FFileArchive(FStream* stream);
	FFileArchive(const FFileArchive&) = delete;
	// Without a persistent cache, the cache folder goes with everything in it (links are not followed).
	~FFileArchive() override;

	MORV_TYPE_TEST(FFileArchive, FFileSystem)

	CmObject* clone() const override { return nullptr; }

	virtual bool open();
	virtual bool save() { return false; }
	virtual bool close();
	virtual bool isOpen() const { return archiveStream != nullptr; }
	// Null here: the formats make their entries.
	virtual FFileArchiveNode* createNode(bool folder) { (void)folder; return nullptr; }
	// A window of dataSize bytes at dataOffset; a private archive stream when the flag asks for one.
	virtual FStream* openEntryStream(FFileArchiveNode* node);

	// A loose folder beside the archive (Library for Library.dat) overrides entries with its files.
	virtual bool importLooseFolder(bool createMissing);
	// Copies the entry into the destination folder under its name, replacing a file there.
	virtual bool extractFile(FPath* path, FNPath* destination, ProgressHook* progress);
	// A cancelled extraction counts as success and keeps what was extracted so far.
	virtual bool extractFolder(FPath* folder, FNPath* destination, ProgressHook* progress);
	virtual bool attachExternalFile(FPath* path, FNPath* file);
	bool extractAll(FNPath* destination, ProgressHook* progress);
	// The tree, one node a line, indented by a tab per level.
	void dump(FConsole& console) const;

	// Whether the formats alert the user when an archive cannot be read; on at start.
	static void setArchiveAlerts(bool state);
	static bool getArchiveAlerts();

	bool exists(FPath* path) override;
	bool getFileTimes(FPath* path, CmTime& modified, CmTime& created) override;
	FFileIterator* createIterator(FPath* folder, bool resolveAliases, bool skipTypeDetection) override;
	FStream* createFile(FPath* path, int32 mode, int32* error) override;
	FStream* openFile(FPath* path, int32 mode, int32* error) override;
	bool closeStream(FStream* stream) override;
	bool deleteFile(FPath* path) override;
	bool rename(FPath* path, const ConstString& newName) override;
	int64 getFileSize(FPath* path) override;
	int64 getStreamSize(FStream* stream) override;

	// Case ignored; blanks trimmed from both ends as the last try.
	FFileArchiveNode* findNode(FPath* path) const;
	FFileArchiveNode* makeNode(FPath* path);

	bool hasPath() const { return archivePath != nullptr; }
	void getArchiveName(String& out) const;
	void setCacheFolder(FNPath* folder);
	// Made on first use in the private temporary folder; null when it cannot be made.
	FNPath* getCacheFolder();
	// The file on disk of an entry (one reference for the caller): its external file, else its place in
	// the cache folder. Null for names that could leave the cache folder or are too long.
	FNPath* cacheFileOf(FPath* path, FFileArchiveNode* node);

	int32 getFlags() const { return flags; }
	void setFlags(int32 value) { flags = value; }
	FFileArchiveNode* getRoot() const { return root; }
	void setRoot(FFileArchiveNode* node);
	int32 getEntryStreamCount() const { return entryStreams.load(); }
	void entryStreamClosed() { entryStreams.fetch_sub(1); }
	FStream* getArchiveStream() const { return archiveStream; }

	// The archive path of a node: its ancestors' names from the root, then its own.
	static void pathOf(FFileArchiveNode* node, FPath& out);

protected:
	bool extractChildren(FFileArchiveNode* node, FNPath& destination, ProgressHook* progress, bool& stop);

	FPath* archivePath = nullptr;
	FStream* archiveStream = nullptr;
	FFileArchiveNode* root = nullptr;
	FNPath* cacheFolder = nullptr;
	int32 flags = 0;
	std::atomic<int32> entryStreams{0};
};

} // namespace Morvellan
