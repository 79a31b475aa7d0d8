// The path of the operating system's file system: native (UTF-8) text, standard folders of the
// program, legal names, extensions from the file type and type detection from the disk.
#pragma once

#include "foundation/base/objects/IPtr.h"
#include "foundation/path/FPath.h"

#include <string>

namespace Morvellan {

class FNPath : public FPath
{
public:
	// Folder types of the standard-folder constructor.
	enum FolderType : int32
	{
		kSettingsFolder = 1,
		kTemporaryItemsFolder = 2,
		kBundleContentsFolder = 3,
		kEmptyFolder = 4
	};
	// Bytes of a native text buffer, terminator included.
	static constexpr int32 kNativePathBytes = 1024;

	explicit FNPath(int32 kind = kFile);
	FNPath(const ConstString& fullPath, int32 kind);
	explicit FNPath(const std::string& utf8);
	// In a standard folder; the folders are created when create is set. success (may be null)
	// tells whether the folders exist; the texts are set either way.
	FNPath(const ConstString& name, int32 folderType, int32 kind, const ConstString* subfolder, bool create,
		   bool* success = nullptr);
	// A name inside the base folder.
	FNPath(const ConstString& name, const FPath& base, int32 kind);
	FNPath(const FNPath& other);
	// The target relative to the base folder (see makeRelativeTo); empty when no relative form exists.
	FNPath(const FPath* base, const FPath* target);
	explicit FNPath(const FPath& other);
	// Parsed by the plain path rules: the native overrides are not in effect while the path part
	// is built.
	explicit FNPath(IPath* other);

	FNPath& operator=(const FPath& other);
	FNPath& operator=(const FNPath& other);

	static FNPath* newPath(const std::string& utf8);
	static FNPath* newFolderPath(const std::string& utf8);

	MORV_TYPE_TEST(FNPath, FPath)
	MORV_DECLARE_CLASS_RECORD

	CmObject* clone() const override;
	// Name, file type, path type (written as 2), kind and folder part; older path types (1 with "\"
	// separators, 0 with a classic file record) are read too. Reading always answers true.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// "Name", "Path", "Type", "FileType" (a nested list) and "PathType"; restoring accepts folder
	// parts stored with "\" separators.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	void addExtension(bool replace) override;
	void detectFileType(bool content) override;
	bool isAbsolute() const override;
	bool setFullPath(const ConstString& text, int32 kind) override;
	bool isRootText(const ConstString& text) const override;
	tresult setFullPathInterface(const char16* text, int32 kind) override;

	// Relative paths: a folder part of leading "../" steps and folder names, or the name "." for the base
	// itself. An absolute path becomes relative to the base folder in place; a target without a common
	// folder stays absolute (still true). False when this path is not absolute or the base is no folder.
	bool makeRelativeTo(const FPath* base);
	// The absolute path that this relative path names from the base folder, inner ".." and "." folded;
	// null when this path is already absolute. The caller owns the result.
	FNPath* resolve(const FPath& base) const;
	bool makeAbsolute(const FPath& base);
	int32 countParentSteps() const;
	// Null stands for the standard algorithm started at 1. The name is set even when the algorithm
	// fails (then "?" with the extension). Nothing is reserved: creating the file must still be exclusive.
	bool makeUnique(IUniqueFilenameAlgorithm* algorithm) override;

	// Legalises the name (trimmed) and the folder part through the native file system; always true.
	virtual bool makeLegal(char16 replacement);
	// The size the folder iterator saw, 0 when unknown.
	virtual int32 getFileSize() const;
	// The full path as UTF-8 into 1024 bytes; an empty text when it does not fit (the folder part
	// and the name reaching 1024 characters, or 1024 bytes of UTF-8 with the terminator).
	virtual void getNativePath(char8* buffer) const;
	// UTF-8 text, normalised to precomposed form; "\" separators, drive letters and "./" accepted.
	virtual void setFromPortablePath(const char8* utf8);

	// The native text under which the entry was found on disk, kept for as long as the folder part and the
	// name stay as they are now: a name stored decomposed, or not in UTF-8, is shown and compared in its
	// precomposed (or replaced) form, but only its own bytes reach it.
	void setDiskText(const std::string& native);
	const std::string& getDiskText() const { return diskText; }
	// Whether the disk text still belongs to the path's parts.
	bool hasDiskText() const;

	int32 getSizeField() const { return size; }
	void setSizeField(int32 value) { size = value; }

	// A copy of a native path, else a new native path from the object's full path and kind.
	static FNPath* createFrom(IPath* object);
	// The same, held by result (emptied for a null object).
	static void createFrom(IPath* object, IPtr<FNPath>& result);
	// Only the copy of a native path; null for other objects.
	static FNPath* cloneIfNative(IPath* object);
	// The object itself when it is a native path, else null; no reference is added.
	static FNPath* asFNPath(IPath* object);

	static bool isCaseSensitive() { return false; }

	static const FUID kSettingsFolderPathCID;

private:
	// A restored folder part ends with "/" whenever the path has a name.
	void appendFolderSeparator();

	void copyDiskText(const FNPath& other);
	bool setRelative(const FPath* base, const FPath* target);

	int32 size = -1;
	std::string diskText;
	String diskFolder;
	String diskName;
};

} // namespace Morvellan
