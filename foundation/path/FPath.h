// The path value of the program: a folder part and a name with a kind, flags and the file type of
// the item, and its component face IPath2.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"
#include "foundation/path/FFileType.h"
#include "foundation/path/IPath.h"

#include <string>

namespace Morvellan {

class IUniqueFilenameAlgorithm;

class FPath : public CmObject, public IPath2
{
public:
	// Low byte of the kind word.
	enum Kind : uint16
	{
		kFile = 0,
		kFolder = 1,
		kLink = 2,
		kPackage = 3,
		kKindMark = 0x100,         // accepted by the kind tests together with the kind
		kKindUndetermined = 0x8000 // the native file system determines the kind on demand
	};
	enum Flags : uint16
	{
		kHidden = 0x100
	};
	// Room for a full path and its terminator, in UTF-16 units: the size of every caller buffer of
	// the IPath2 text operations. Longer texts are refused (result 1, empty text).
	static constexpr int32 kMaxPathUnits = 1024;

	FPath();
	FPath(const ConstString& fullPath, int32 kind);
	FPath(const ConstString& name, const ConstString& folderPart, int32 kind);
	FPath(const ConstString& name, const FPath& base, int32 kind);
	FPath(const FPath& other);
	explicit FPath(IPath* other);
	~FPath() override;

	FPath& operator=(const FPath& other);

	// ---- object face -----------------------------------------------------------------------
	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(FPath, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool isEqual(CmObject* other) const override;
	// Full texts with "/" ordered before every other character, case ignored; -1 for a non-path.
	int32 compare(CmObject* other) const override;
	// Folder part and name, case kept: paths equal by compare may hash differently.
	uint32 hash(uint32 tableSize) const override;
	// A plain path is not stored in binary archives.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	CmObject* clone() const override;

	// ---- path operations -------------------------------------------------------------------
	virtual void setName(const ConstString& text);
	virtual const String& getName() const;
	// The text after the dot, the file type checked; false when there is none.
	virtual bool getExtension(String& result) const;
	// The name without dot and extension; always true.
	virtual bool getNameWithoutExtension(String& result, bool typeCheck) const;
	// Null stands for the standard unique-name algorithm started at 1.
	virtual bool makeUnique(IUniqueFilenameAlgorithm* algorithm);
	virtual void setFileType(const FFileType& type);
	virtual void addExtension(bool replace);
	virtual void detectFileType(bool content);
	virtual bool isFile() const;
	virtual bool isFolder() const;
	virtual bool isLink() const;
	virtual bool isPackage() const;
	virtual bool hasFlag100() const;
	virtual bool isVisible() const;
	virtual void descend(const ConstString& component, int32 kind);
	// False at the top; the kind becomes folder either way.
	virtual bool ascend();
	virtual bool isRoot() const;
	virtual bool isAbsolute() const;
	virtual bool isDescendantOf(const FPath* other) const;
	virtual const String& getPath() const;
	virtual void setPath(const ConstString& text);
	virtual bool getFullPath(String& result) const;
	virtual bool setFullPath(const ConstString& text, int32 kind);
	virtual bool isRootText(const ConstString& text) const;

	// ---- IPath2 ----------------------------------------------------------------------------
	tresult getFullPath16(char16* buffer) override;
	tresult setFullPathInterface(const char16* text, int32 kind) override;
	tresult setNameInterface(const char16* text) override;
	tresult getName16(char16* buffer) override;
	tresult getPath16(char16* buffer) override;
	tresult getKind(int32* kind) override;
	tresult descendInterface(const char16* component, int32 kind) override;
	tresult ascendInterface() override;
	tresult getFileTypeInfo(FileTypeInfo* info) override;
	tresult setFileTypeInfo(const FileTypeInfo* info) override;
	tresult makeUniqueInterface() override;
	tresult cloneInterface(IPath2** result) override;
	tresult addExtensionInterface(bool replace) override;
	tresult getExtension16(char16* buffer) override;
	tresult getNameWithoutExtension16(char16* buffer) override;

	// ---- helpers ---------------------------------------------------------------------------
	// Folders without a type name are named "Directory"; other paths without any type field
	// detect their type (content included) first.
	FFileType& getFileType();
	const FFileType& peekFileType() const { return fileType; }
	std::string getFullPathUtf8() const;
	uint16 getKindWord() const { return kind; }
	void setKindWord(uint16 value) { kind = value; }
	uint16 getFlags() const { return flags; }
	void setFlags(uint16 value) { flags = value; }

	// Folder part, separator and name, as composed for the full path.
	int32 fullLength() const;
	char16 fullCharAt(int32 index) const;

	// Index after the extension dot, or -1. With typeCheck and a known file type, only the type's
	// DOS or Unix extension counts; otherwise a blank after the dot means there is none.
	int32 extensionPosition(bool typeCheck) const;

	static const String& volumesFolderText(); // "/Volumes/"
	static const String& smbPrefixText();     // "smb:"
	static const String& fileUrlPrefixText(); // "file://"

protected:
	bool needsSeparator() const;
	void appendSeparatorIfNeeded();

	FString name;
	FFileType fileType;
	uint16 flags = 0;
	uint16 kind = kFile;
	FString folder;
};

// Path text helpers kept with the path module.
namespace PathText {

// Character by character over at most maxCount characters (all when negative), "/" ordered before
// every other character.
int32 comparePathText(const ConstString& a, const ConstString& b, bool ignoreCase, int32 maxCount = -1);
// Inserts line feeds after "/" separators so that no line exceeds width characters where a
// separator allows a break.
void wrapPathText(String& text, int32 width);
// For a text beginning with "/Volumes/" (case ignored): the volume name and the rest after it.
bool splitVolumePath(const ConstString& text, String& volumeName, String& rest);

// Lower-cases one UTF-16 unit as path comparison does.
char16 lowerPathChar(char16 c);

} // namespace PathText

} // namespace Morvellan
