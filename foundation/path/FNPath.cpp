// Native paths: UTF-8 text for the system, parsing of portable texts, standard folders, legal
// names, extensions and type detection, and their registrations with the class factory.
#include "foundation/path/FNPath.h"

#include "foundation/path/INativeFileSystem.h"
#include "foundation/path/linux/ProgramFolders.h"

#include <cstring>

namespace Morvellan {

namespace {

// The object face: the path has a second FUnknown in its IPath2 face.
FUnknown* createFNPath()
{
	return static_cast<FObject*>(new FNPath);
}

} // namespace

MetaClass FNPath::metaClassRecord("FNPath", &createFNPath, nullptr, &FPath::metaClassRecord, 0);

const FUID FNPath::kSettingsFolderPathCID(0xD4AD0E4B, 0x47794433, 0xB867CFBC, 0x43DD79C4);

namespace {

constexpr char16 kSlash = u'/';

FUnknown* createEmptyNativePath()
{
	return static_cast<IPath2*>(new FNPath(FPath::kFile));
}

FUnknown* createSettingsFolderPath()
{
	return static_cast<IPath2*>(new FNPath(ConstString(u""), FNPath::kSettingsFolder, FPath::kFolder, nullptr, false));
}

// Both path interface ids make an empty native path; a third id makes the settings folder.
MetaClass pathClassRecord(nullptr, &createEmptyNativePath, IPath::iid.toTUID(), nullptr, 0);
MetaClass path2ClassRecord(nullptr, &createEmptyNativePath, IPath2::iid.toTUID(), nullptr, 0);
MetaClass settingsFolderClassRecord(nullptr, &createSettingsFolderPath, FNPath::kSettingsFolderPathCID.toTUID(),
									nullptr, 0);

bool toUtf8(const ConstString& text, std::string& result)
{
	String wide(text);
	if (!wide.convertToWide())
		return false;
	result.clear();
	if (wide.isEmpty())
		return true;
	int32 room = ConstString::wideStringToMultiByte(nullptr, wide.wideText(), 0, kCodePageUTF8);
	result.assign(static_cast<std::size_t>(room) + 1, '\0');
	int32 written = ConstString::wideStringToMultiByte(result.data(), wide.wideText(), room, kCodePageUTF8);
	if (written <= 0)
		return false;
	result.resize(static_cast<std::size_t>(written - 1));
	return true;
}

bool baseFolderText(int32 folderType, String& result)
{
	switch (folderType)
	{
	case FNPath::kSettingsFolder:
		return ProgramFolders::getSettingsFolder(result);
	case FNPath::kTemporaryItemsFolder:
		return ProgramFolders::getTemporaryItemsFolder(result);
	case FNPath::kBundleContentsFolder:
		return ProgramFolders::getBundleContentsFolder(result);
	default:
		result.assign(ConstString(u""));
		return true;
	}
}

// Exists, or was created when asked.
bool ensureFolder(FNPath& folder, bool create)
{
	INativeFileSystem* fileSystem = NativeFileSystem::get();
	if (!fileSystem)
		return false;
	if (fileSystem->isFolder(&folder))
		return true;
	return create && fileSystem->createFolder(&folder);
}

} // namespace

// ---- construction ------------------------------------------------------------------------------

FNPath::FNPath(int32 kindValue)
{
	kind = static_cast<uint16>(kindValue);
}

FNPath::FNPath(const ConstString& fullPath, int32 kindValue)
{
	kind = static_cast<uint16>(kindValue);
	std::string utf8;
	if (toUtf8(fullPath, utf8))
		setFromPortablePath(utf8.c_str());
}

FNPath::FNPath(const std::string& utf8)
{
	setFromPortablePath(utf8.c_str());
}

FNPath::FNPath(const ConstString& nameText, int32 folderType, int32 kindValue, const ConstString* subfolder,
			   bool create, bool* success)
{
	name.assign(nameText);
	kind = static_cast<uint16>(kindValue);

	String base;
	bool ok = baseFolderText(folderType, base);
	FNPath baseFolder(base, kFolder);
	String baseText;
	baseFolder.getFullPath(baseText);
	folder.assign(baseText);
	folder.appendChar16(kSlash);
	ok = ok && ensureFolder(baseFolder, create);

	if (subfolder && !subfolder->isEmpty())
	{
		folder.append(*subfolder);
		folder.appendChar16(kSlash);
		if (ok && create)
		{
			FNPath subfolderPath(folder, kFolder);
			ok = ensureFolder(subfolderPath, true);
		}
	}
	if (success)
		*success = ok;
}

FNPath::FNPath(const ConstString& nameText, const FPath& base, int32 kindValue)
{
	name.assign(nameText);
	kind = static_cast<uint16>(kindValue);
	folder.assign(base.getPath());
	// A root base has no name: its folder part already ends with the separator.
	if (!base.getName().isEmpty())
	{
		folder.append(base.getName());
		folder.appendChar16(kSlash);
	}
	else if (!folder.isEmpty() && folder.getChar16(folder.length() - 1) != kSlash)
	{
		folder.appendChar16(kSlash);
	}
	// Inside a folder found on disk under other bytes than its shown name, the child goes by those bytes too.
	const FNPath* nativeBase = base.isTypeOf("FNPath", true) ? static_cast<const FNPath*>(&base) : nullptr;
	std::string childName;
	if (nativeBase && nativeBase->hasDiskText() && !base.getName().isEmpty() && toUtf8(nameText, childName))
		setDiskText(nativeBase->diskText + "/" + childName);
}

FNPath::FNPath(const FNPath& other) : FPath(other), size(other.size)
{
	copyDiskText(other);
}

FNPath::FNPath(const FPath& other) : FPath(other)
{
	if (other.isTypeOf("FNPath", true))
	{
		size = static_cast<const FNPath&>(other).size;
		copyDiskText(static_cast<const FNPath&>(other));
	}
}

FNPath::FNPath(IPath* other) : FPath(other) {}

FNPath& FNPath::operator=(const FPath& other)
{
	FPath::operator=(other);
	diskText.clear();
	if (other.isTypeOf("FNPath", true))
	{
		size = static_cast<const FNPath&>(other).size;
		copyDiskText(static_cast<const FNPath&>(other));
	}
	return *this;
}

FNPath& FNPath::operator=(const FNPath& other)
{
	FPath::operator=(other);
	size = other.size;
	diskText.clear();
	copyDiskText(other);
	return *this;
}

FNPath* FNPath::newPath(const std::string& utf8)
{
	return new FNPath(utf8);
}

FNPath* FNPath::newFolderPath(const std::string& utf8)
{
	FNPath* path = new FNPath(utf8);
	path->kind = kFolder;
	return path;
}

CmObject* FNPath::clone() const
{
	return new FNPath(*this);
}

// ---- native text -------------------------------------------------------------------------------

void FNPath::setDiskText(const std::string& native)
{
	diskText = native;
	diskFolder.assign(folder);
	diskName.assign(name);
}

bool FNPath::hasDiskText() const
{
	return !diskText.empty() && folder.compare(diskFolder) == 0 && name.compare(diskName) == 0;
}

void FNPath::copyDiskText(const FNPath& other)
{
	if (!other.hasDiskText())
		return;
	diskText = other.diskText;
	diskFolder.assign(other.diskFolder);
	diskName.assign(other.diskName);
}

void FNPath::setFromPortablePath(const char8* utf8)
{
	if (!utf8)
		return;
	String text;
	if (!text.fromUTF8(utf8))
		return;
	text.convertToWide();
	text.normalize(0);

	if (text.findNextChar16(0, kSlash) < 0 && text.findNextChar16(0, u'\\') >= 0)
		text.replaceChars(u"\\", kSlash);
	if (text.length() >= 2 && text.getChar16(1) == u':' && ConstString::isCharAlpha(text.getChar16(0)))
		text.toUpperAt(0);
	if (text.length() >= 2 && text.getChar16(0) == u'.' && text.getChar16(1) == kSlash)
		text.remove(0, 2);
	if (text.length() > 1 && text.getChar16(text.length() - 1) == kSlash)
		text.remove(text.length() - 1, 1);

	if (isRootText(text))
	{
		folder.assign(text);
		kind = kFolder;
		name.assign(ConstString(u""));
		return;
	}
	int32 slash = text.findPrevChar16(-1, kSlash);
	if (slash < 0)
	{
		folder.assign(ConstString(u""));
		name.take(text);
		return;
	}
	if (slash + 1 < text.length())
		text.extract(name, slash + 1);
	else
		name.assign(ConstString(u""));
	text.remove(slash + 1);
	folder.take(text);
}

void FNPath::getNativePath(char8* buffer) const
{
	if (!buffer)
		return;
	buffer[0] = 0;
	if (hasDiskText())
	{
		if (diskText.size() < static_cast<std::size_t>(kNativePathBytes))
			std::memcpy(buffer, diskText.c_str(), diskText.size() + 1);
		return;
	}
	if (folder.length() + name.length() >= kNativePathBytes)
		return;
	// Encoded straight from the stored parts into the caller's buffer: native calls need no
	// allocation. A text that would not fit with its terminator, or that holds a lone surrogate,
	// leaves the buffer empty.
	int32 length = fullLength();
	int32 at = 0;
	for (int32 i = 0; i < length; ++i)
	{
		uint32 c = fullCharAt(i);
		if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length)
		{
			uint32 low = fullCharAt(i + 1);
			if (low < 0xDC00 || low > 0xDFFF)
				return void(buffer[0] = 0);
			c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
			++i;
		}
		else if (c >= 0xD800 && c <= 0xDFFF)
		{
			return void(buffer[0] = 0);
		}
		int32 units = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
		if (at + units > kNativePathBytes - 1)
			return void(buffer[0] = 0);
		if (units == 1)
		{
			buffer[at++] = static_cast<char8>(c);
			continue;
		}
		static constexpr uint8 kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
		buffer[at] = static_cast<char8>(kLead[units] | (c >> (6 * (units - 1))));
		for (int32 k = 1; k < units; ++k)
			buffer[at + k] = static_cast<char8>(0x80 | ((c >> (6 * (units - 1 - k))) & 0x3F));
		at += units;
	}
	buffer[at] = 0;
}

// ---- native file system questions --------------------------------------------------------------

bool FNPath::isRootText(const ConstString& text) const
{
	if (INativeFileSystem* fileSystem = NativeFileSystem::get())
		return fileSystem->isRootText(text);
	return FPath::isRootText(text);
}

bool FNPath::isAbsolute() const
{
	if (INativeFileSystem* fileSystem = NativeFileSystem::get())
		return fileSystem->isAbsolutePath(this);
	// Without archives the native answer depends on the text alone.
	if (folder.length() >= 2 && folder.getChar16(0) == u'.' && folder.getChar16(1) == u'.')
		return false;
	return !folder.isEmpty() && folder.getChar16(0) == kSlash;
}

bool FNPath::setFullPath(const ConstString& text, int32 kindValue)
{
	kind = static_cast<uint16>(kindValue);
	std::string utf8;
	if (toUtf8(text, utf8))
		setFromPortablePath(utf8.c_str());
	return true;
}

tresult FNPath::setFullPathInterface(const char16* text, int32 kindValue)
{
	FPath::setFullPathInterface(text, kindValue);
	INativeFileSystem* fileSystem = NativeFileSystem::get();
	if (kindValue < 0 && fileSystem)
	{
		kind = 0xFFFF;
		fileSystem->determineKind(this);
		if (kind & kKindUndetermined)
			kind = kFile;
	}
	return resultOk;
}

bool FNPath::makeLegal(char16 replacement)
{
	if (INativeFileSystem* fileSystem = NativeFileSystem::get())
	{
		fileSystem->makeLegalName(name, replacement, true);
		fileSystem->makeLegalFolderPart(folder, replacement);
	}
	return true;
}

int32 FNPath::getFileSize() const
{
	return size == -1 ? 0 : size;
}

// ---- extensions and types ----------------------------------------------------------------------

void FNPath::addExtension(bool replace)
{
	if (extensionPosition(true) >= 0 && fileType.isValid())
		return;
	const String& extension = fileType.getDosType();
	// Without an extension to give, the name keeps the one it has.
	if (extension.isEmpty())
		return;
	if (replace)
	{
		int32 position = extensionPosition(false);
		if (position > 0)
			name.remove(position - 1);
	}
	int32 limit = 1023 - extension.length();
	if (name.length() > limit)
		name.remove(limit);
	name.appendChar16(u'.');
	name.append(extension);
}

void FNPath::detectFileType(bool content)
{
	fileType.clear();
	if (kind == kFolder)
		return;

	String extension;
	int32 position = extensionPosition(false);
	bool hasExtension = position >= 0;
	if (hasExtension && !name.extract(extension, position))
		extension.assign(ConstString(u""));

	FFileType* found = hasExtension ? FFileType::findByExtension(extension) : nullptr;
	if (!found && content)
	{
		if (INativeFileSystem* fileSystem = NativeFileSystem::get())
		{
			if (FStream* stream = fileSystem->openFile(this, 5, nullptr))
			{
				found = FFileType::detectFromStream(stream);
				fileSystem->closeStream(stream);
			}
		}
	}
	if (found)
	{
		setFileType(*found);
	}
	else
	{
		if (!hasExtension)
			extension.assign(ConstString("???"));
		fileType.setDosType(extension);
		fileType.setUnixType(extension);
	}

	if (name.isEmpty())
		return;
	char8 native[kNativePathBytes];
	getNativePath(native);
	if (!native[0])
		return;
	if (ProgramFolders::isPackage(native))
		kind = kPackage;
	if (ProgramFolders::isInvisible(native))
		flags |= kHidden;
}

// ---- conversions from other paths --------------------------------------------------------------

FNPath* FNPath::asFNPath(IPath* object)
{
	FObject* base = object ? FObject::objectFromUnknown(object) : nullptr;
	if (!base || !base->isTypeOf("FNPath", true))
		return nullptr;
	return static_cast<FNPath*>(base);
}

FNPath* FNPath::cloneIfNative(IPath* object)
{
	FNPath* native = asFNPath(object);
	return native ? static_cast<FNPath*>(native->clone()) : nullptr;
}

FNPath* FNPath::createFrom(IPath* object)
{
	if (!object)
		return nullptr;
	if (FNPath* copy = cloneIfNative(object))
		return copy;
	char16 buffer[kMaxPathUnits] = {};
	object->getFullPath16(buffer);
	int32 objectKind = 0;
	object->getKind(&objectKind);
	return new FNPath(ConstString(buffer), objectKind);
}

void FNPath::createFrom(IPath* object, IPtr<FNPath>& result)
{
	FNPath* made = createFrom(object);
	result = made;
	if (made)
		made->release(); // the pointer holds the only reference now
}

} // namespace Morvellan
