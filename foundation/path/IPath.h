// Component interfaces through which paths cross component boundaries, and the plain file-type
// record they carry.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IPath2;

// A file type as it crosses an interface: packed, 76 bytes. Texts are 8-bit in the program's
// default code page and always zero-terminated (cut when longer).
#pragma pack(push, 1)
struct FileTypeInfo
{
	int32 type;              // four-character type
	char8 extension[8];      // DOS extension, at most 7 characters
	char8 description[64];   // readable name, at most 63 characters
};
#pragma pack(pop)
static_assert(sizeof(FileTypeInfo) == 76, "the record crosses component boundaries");

// Results: 0 success, 1 failure. Text buffers hold 1024 UTF-16 units; a text that would not fit
// with its terminator is refused (result 1, an empty text written).
class IPath : public FUnknown
{
public:
	static constexpr FUID iid{0x0AF38EA1, 0x40F24B14, 0x965BF97C, 0xA4FF94D1};

	virtual tresult getFullPath16(char16* buffer) = 0;
	// Kinds 1 (folder), 2 (link) and 3 (package) are taken as they are, anything else as 0 (file).
	virtual tresult setFullPathInterface(const char16* text, int32 kind) = 0;
	virtual tresult setNameInterface(const char16* text) = 0;
	virtual tresult getName16(char16* buffer) = 0;
	virtual tresult getPath16(char16* buffer) = 0;
	// 0 file, 1 folder (packages too), 2 link; left untouched while the kind is undetermined.
	virtual tresult getKind(int32* kind) = 0;
	virtual tresult descendInterface(const char16* component, int32 kind) = 0;
	// 1 when there was no parent.
	virtual tresult ascendInterface() = 0;
	virtual tresult getFileTypeInfo(FileTypeInfo* info) = 0;
	virtual tresult setFileTypeInfo(const FileTypeInfo* info) = 0;
	virtual tresult makeUniqueInterface() = 0;
};

class IPath2 : public IPath
{
public:
	static constexpr FUID iid{0xABB7F02D, 0xFB4C40CC, 0x818F7450, 0x366BE173};

	// The copy's IPath2 face (null when the copy failed); the caller owns the reference.
	virtual tresult cloneInterface(IPath2** result) = 0;
	virtual tresult addExtensionInterface(bool replace) = 0;
	// 1 without an extension or for one of 32 characters or more (nothing is written then).
	virtual tresult getExtension16(char16* buffer) = 0;
	virtual tresult getNameWithoutExtension16(char16* buffer) = 0;
};

} // namespace Morvellan
