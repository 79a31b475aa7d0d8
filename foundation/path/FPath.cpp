// The path value: splitting and composing full paths, walking the folder tree, extensions,
// ordering, hashing and the IPath2 face.
#include "foundation/path/FPath.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Morvellan {

namespace {

// The object face: the path has a second FUnknown in its IPath2 face.
FUnknown* createFPath()
{
	return static_cast<FObject*>(new FPath);
}

} // namespace

MetaClass FPath::metaClassRecord("FPath", &createFPath, nullptr, &CmObject::metaClassRecord, 0);

namespace {

constexpr char16 kSlash = u'/';

// Copies the text with its terminator into a caller buffer of kMaxPathUnits UTF-16 units. A text
// that would not fit leaves an empty text and answers false instead of writing past the buffer.
bool copyOut(const String& text, char16* buffer)
{
	int32 n = text.length();
	if (n >= FPath::kMaxPathUnits)
	{
		buffer[0] = 0;
		return false;
	}
	const char16* units = text.wideText();
	std::memcpy(buffer, units, static_cast<std::size_t>(n) * sizeof(char16));
	buffer[n] = 0;
	return true;
}

int32 kindFromInterface(int32 kind)
{
	return (kind == 1 || kind == 2 || kind == 3) ? kind : 0;
}

// The text from index to the end; empty when index reaches the end.
void tailOf(const String& text, int32 index, String& result)
{
	if (!text.extract(result, index))
		result.assign(ConstString(u""));
}

bool endsWithSlash(const String& text)
{
	return !text.isEmpty() && text.getChar16(text.length() - 1) == kSlash;
}

} // namespace

// ---- construction ------------------------------------------------------------------------------

FPath::FPath() = default;

FPath::FPath(const ConstString& fullPath, int32 kindValue)
{
	setFullPath(fullPath, kindValue);
}

FPath::FPath(const ConstString& nameText, const ConstString& folderPart, int32 kindValue)
: kind(static_cast<uint16>(kindValue))
{
	name.assign(nameText);
	folder.assign(folderPart);
}

FPath::FPath(const ConstString& nameText, const FPath& base, int32 kindValue) : kind(static_cast<uint16>(kindValue))
{
	name.assign(nameText);
	folder.assign(base.folder);
	// A root has no name: its folder part already ends with the separator.
	if (base.isFolder() && !base.name.isEmpty())
	{
		folder.append(base.name);
		folder.appendChar16(kSlash);
	}
}

FPath::FPath(const FPath& other)
: CmObject(other), IPath2(), name(other.name), fileType(other.fileType), flags(other.flags), kind(other.kind),
  folder(other.folder)
{
}

FPath::FPath(IPath* other)
{
	if (!other)
		return;
	int32 otherKind = 0;
	other->getKind(&otherKind);
	char16 buffer[kMaxPathUnits] = {};
	other->getFullPath16(buffer);
	setFullPathInterface(buffer, otherKind);
	FileTypeInfo info{};
	if (other->getFileTypeInfo(&info) == resultOk)
		setFileTypeInfo(&info);
}

FPath::~FPath() = default;

FPath& FPath::operator=(const FPath& other)
{
	if (this != &other)
	{
		name = other.name;
		flags = other.flags;
		kind = other.kind;
		fileType = other.fileType;
		folder = other.folder;
	}
	return *this;
}

// ---- object face -------------------------------------------------------------------------------

tresult FPath::queryInterface(const TUID id, void** obj)
{
	if (!obj)
		return resultInvalidArgument;
	if (iidEqual(id, IPath::iid.toTUID()) || iidEqual(id, IPath2::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IPath2*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

bool FPath::isEqual(CmObject* other) const
{
	return compare(other) == 0;
}

int32 FPath::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("FPath", true))
		return -1;
	const FPath* that = static_cast<const FPath*>(other);
	int32 length = fullLength();
	int32 otherLength = that->fullLength();
	int32 common = std::min(length, otherLength);
	for (int32 i = 0; i < common; ++i)
	{
		char16 a = fullCharAt(i);
		char16 b = that->fullCharAt(i);
		if (a == b)
			continue;
		if (a == kSlash)
			return -1;
		if (b == kSlash)
			return 1;
		a = PathText::lowerPathChar(a);
		b = PathText::lowerPathChar(b);
		if (a != b)
			return b < a ? 1 : -1;
	}
	if (length == otherLength)
		return 0;
	return length < otherLength ? -1 : 1;
}

uint32 FPath::hash(uint32 tableSize) const
{
	if (tableSize == 0)
		return 0;
	uint32 h = 0;
	for (const String* part : {&folder, &name})
	{
		int32 n = part->length();
		for (int32 i = 0; i < n; ++i)
			h = ((h << 6) + part->getChar16(i)) % tableSize;
	}
	return h;
}

bool FPath::readBinary(FArchive&)
{
	return false;
}

bool FPath::writeBinary(FArchive&)
{
	return false;
}

CmObject* FPath::clone() const
{
	return new FPath(*this);
}

// ---- composition -------------------------------------------------------------------------------

bool FPath::needsSeparator() const
{
	return !folder.isEmpty() && !endsWithSlash(folder) && !name.isEmpty();
}

void FPath::appendSeparatorIfNeeded()
{
	if (needsSeparator())
		folder.appendChar16(kSlash);
}

int32 FPath::fullLength() const
{
	return folder.length() + (needsSeparator() ? 1 : 0) + name.length();
}

char16 FPath::fullCharAt(int32 index) const
{
	int32 folderLength = folder.length();
	if (index < folderLength)
		return folder.getChar16(index);
	index -= folderLength;
	if (needsSeparator())
	{
		if (index == 0)
			return kSlash;
		--index;
	}
	return name.getChar16(index);
}

bool FPath::getFullPath(String& result) const
{
	// Composed in one buffer of the exact length, handed to the result without a further copy.
	int32 n = fullLength();
	String composed;
	if (n == 0 || !composed.resize(static_cast<uint32>(n), true))
	{
		result.assign(ConstString(u""));
		return true;
	}
	char16* units = const_cast<char16*>(composed.wideText());
	int32 at = 0;
	int32 folderLength = folder.length();
	if (folderLength)
		std::memcpy(units, folder.wideText(), static_cast<std::size_t>(folderLength) * sizeof(char16));
	at = folderLength;
	if (needsSeparator())
		units[at++] = kSlash;
	if (!name.isEmpty())
		std::memcpy(units + at, name.wideText(), static_cast<std::size_t>(name.length()) * sizeof(char16));
	units[n] = 0;
	composed.updateLength();
	result.take(composed);
	return true;
}

std::string FPath::getFullPathUtf8() const
{
	String text;
	getFullPath(text);
	if (text.isEmpty())
		return {};
	int32 room = ConstString::wideStringToMultiByte(nullptr, text.wideText(), 0, kCodePageUTF8);
	std::string result(static_cast<std::size_t>(room) + 1, '\0');
	int32 written = ConstString::wideStringToMultiByte(result.data(), text.wideText(), room, kCodePageUTF8);
	result.resize(written > 0 ? static_cast<std::size_t>(written - 1) : 0);
	return result;
}

// ---- names and extensions ----------------------------------------------------------------------

void FPath::setName(const ConstString& text)
{
	name.assign(text);
}

const String& FPath::getName() const
{
	return name;
}

int32 FPath::extensionPosition(bool typeCheck) const
{
	int32 dot = name.findPrevChar16(-1, u'.');
	if (dot < 0)
		return -1;
	int32 position = dot + 1;
	if (!typeCheck || !fileType.isValid())
	{
		int32 blank = name.findPrevChar16(-1, u' ');
		return blank > dot ? -1 : position;
	}
	ConstString extension(name, position);
	if (extension.compare(fileType.getDosType(), 1) == 0 || extension.compare(fileType.getUnixType(), 1) == 0)
		return position;
	return -1;
}

bool FPath::getExtension(String& result) const
{
	int32 position = extensionPosition(true);
	if (position < 0)
		return false;
	tailOf(name, position, result);
	return true;
}

bool FPath::getNameWithoutExtension(String& result, bool typeCheck) const
{
	result.assign(name);
	int32 position = extensionPosition(typeCheck);
	if (position > 0)
		result.remove(position - 1);
	return true;
}

bool FPath::makeUnique(IUniqueFilenameAlgorithm*)
{
	return false;
}

void FPath::setFileType(const FFileType& type)
{
	fileType = type;
}

void FPath::addExtension(bool) {}

void FPath::detectFileType(bool)
{
	String extension;
	if (!getExtension(extension))
		extension.assign(ConstString("???"));
	fileType.setDosType(extension);
	fileType.setUnixType(extension);
}

FFileType& FPath::getFileType()
{
	if (isFolder())
	{
		if (fileType.getDescription().isEmpty())
			fileType.setName(ConstString("Directory"));
	}
	else if (!fileType.isValid())
	{
		detectFileType(true);
	}
	return fileType;
}

// ---- kinds and flags ---------------------------------------------------------------------------

bool FPath::isFile() const
{
	return kind == kFile || kind == (kFile | kKindMark);
}

bool FPath::isFolder() const
{
	return kind == kFolder || kind == (kFolder | kKindMark) || isPackage();
}

bool FPath::isLink() const
{
	return kind == kLink || kind == (kLink | kKindMark);
}

bool FPath::isPackage() const
{
	return kind == kPackage || kind == (kPackage | kKindMark);
}

bool FPath::hasFlag100() const
{
	return (kind & kKindMark) != 0;
}

bool FPath::isVisible() const
{
	return (flags & kHidden) == 0;
}

// ---- walking the tree --------------------------------------------------------------------------

void FPath::descend(const ConstString& component, int32 kindValue)
{
	if (!folder.isEmpty() && !endsWithSlash(folder))
		folder.appendChar16(kSlash);
	if (!name.isEmpty())
	{
		folder.append(name);
		folder.appendChar16(kSlash);
	}
	name.assign(component);
	kind = static_cast<uint16>(kindValue);
}

bool FPath::ascend()
{
	kind = kFolder;
	if (isRootText(folder))
	{
		if (name.isEmpty())
			return false;
		name.assign(ConstString(u""));
		// Roots of archives end with "/" but do not begin with it; their parent is the root text
		// without that "/".
		if (!folder.isEmpty() && endsWithSlash(folder) && folder.getChar16(0) != kSlash)
			folder.remove(folder.length() - 1, 1);
		return true;
	}
	if (folder.isEmpty())
		return false;
	int32 end = folder.length();
	while (end > 0 && folder.getChar16(end - 1) == kSlash)
		--end;
	folder.remove(end);
	int32 slash = folder.findPrevChar16(-1, kSlash);
	if (slash < 0)
		return false;
	tailOf(folder, slash + 1, name);
	folder.remove(slash + 1);
	return true;
}

bool FPath::isRoot() const
{
	String full;
	getFullPath(full);
	return isRootText(full);
}

bool FPath::isAbsolute() const
{
	return folder.isEmpty() || folder.getChar16(0) == kSlash;
}

bool FPath::isDescendantOf(const FPath* other) const
{
	if (!other)
		return false;
	int32 length = fullLength();
	int32 otherLength = other->fullLength();
	if (otherLength == 0 || otherLength >= length)
		return false;
	for (int32 i = 0; i < otherLength; ++i)
	{
		char16 a = fullCharAt(i);
		char16 b = other->fullCharAt(i);
		if (a == b)
			continue;
		if (a == kSlash || b == kSlash)
			return false;
		if (PathText::lowerPathChar(a) != PathText::lowerPathChar(b))
			return false;
	}
	if (other->fullCharAt(otherLength - 1) == kSlash)
		return true;
	return fullCharAt(otherLength) == kSlash;
}

const String& FPath::getPath() const
{
	return folder;
}

void FPath::setPath(const ConstString& text)
{
	folder.assign(text);
	if (!folder.isEmpty() && !endsWithSlash(folder))
		folder.appendChar16(kSlash);
}

bool FPath::setFullPath(const ConstString& text, int32 kindValue)
{
	kind = static_cast<uint16>(kindValue);
	folder.assign(text);
	if (isRootText(text))
	{
		kind = kFolder;
		name.assign(ConstString(u""));
		return true;
	}
	if (folder.isEmpty())
	{
		name.assign(ConstString(u""));
		return true;
	}
	if (endsWithSlash(folder))
		folder.remove(folder.length() - 1, 1);
	int32 slash = folder.findPrevChar16(-1, kSlash);
	if (slash < 0)
	{
		name.assign(ConstString(u""));
		return true;
	}
	tailOf(folder, slash + 1, name);
	int32 leading = 0;
	while (leading < name.length() && name.getChar16(leading) == kSlash)
		++leading;
	if (leading)
		name.remove(0, leading);
	folder.remove(slash + 1);
	return true;
}

bool FPath::isRootText(const ConstString& text) const
{
	if (text.length() != 1)
		return false;
	return text.isWide() ? text.getChar16(0) == kSlash : text.getChar8(0) == '/';
}

// ---- IPath2 ------------------------------------------------------------------------------------

tresult FPath::getFullPath16(char16* buffer)
{
	if (!buffer)
		return resultInvalidArgument;
	String full;
	getFullPath(full);
	return copyOut(full, buffer) ? resultOk : resultFalse;
}

tresult FPath::setFullPathInterface(const char16* text, int32 kindValue)
{
	setFullPath(ConstString(text ? text : u""), kindFromInterface(kindValue));
	return resultOk;
}

tresult FPath::setNameInterface(const char16* text)
{
	setName(ConstString(text ? text : u""));
	return resultOk;
}

tresult FPath::getName16(char16* buffer)
{
	if (!buffer)
		return resultInvalidArgument;
	return copyOut(name, buffer) ? resultOk : resultFalse;
}

tresult FPath::getPath16(char16* buffer)
{
	if (!buffer)
		return resultInvalidArgument;
	return copyOut(folder, buffer) ? resultOk : resultFalse;
}

tresult FPath::getKind(int32* result)
{
	if (!result)
		return resultInvalidArgument;
	if (isFile())
		*result = 0;
	else if (isFolder())
		*result = 1;
	else if (isLink())
		*result = 2;
	else if (isPackage())
		*result = 3;
	return resultOk;
}

tresult FPath::descendInterface(const char16* component, int32 kindValue)
{
	descend(ConstString(component ? component : u""), kindFromInterface(kindValue));
	return resultOk;
}

tresult FPath::ascendInterface()
{
	return ascend() ? resultOk : resultFalse;
}

tresult FPath::getFileTypeInfo(FileTypeInfo* info)
{
	if (!info)
		return resultInvalidArgument;
	getFileType().toRecord(*info);
	return resultOk;
}

tresult FPath::setFileTypeInfo(const FileTypeInfo* info)
{
	if (!info)
		return resultInvalidArgument;
	setFileType(FFileType(*info));
	return resultOk;
}

tresult FPath::makeUniqueInterface()
{
	makeUnique(nullptr);
	return resultOk;
}

tresult FPath::cloneInterface(IPath2** result)
{
	if (!result)
		return resultInvalidArgument;
	CmObject* copy = clone();
	*result = copy ? static_cast<FPath*>(copy) : nullptr;
	return resultOk;
}

tresult FPath::addExtensionInterface(bool replace)
{
	addExtension(replace);
	return resultOk;
}

tresult FPath::getExtension16(char16* buffer)
{
	String extension;
	if (!getExtension(extension) || extension.length() >= 32)
		return resultFalse;
	if (!buffer)
		return resultInvalidArgument;
	copyOut(extension, buffer);
	return resultOk;
}

tresult FPath::getNameWithoutExtension16(char16* buffer)
{
	if (!buffer)
		return resultInvalidArgument;
	String result;
	getNameWithoutExtension(result, false);
	return copyOut(result, buffer) ? resultOk : resultFalse;
}

// ---- process-wide texts ------------------------------------------------------------------------

const String& FPath::volumesFolderText()
{
	static const String text(ConstString("/Volumes/"));
	return text;
}

const String& FPath::smbPrefixText()
{
	static const String text(ConstString("smb:"));
	return text;
}

const String& FPath::fileUrlPrefixText()
{
	static const String text(ConstString("file://"));
	return text;
}

} // namespace Morvellan
