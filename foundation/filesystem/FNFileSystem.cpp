// The native file system: the process-wide instance and its file operations.
#include "foundation/filesystem/FNFileSystem.h"

#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"
#include "foundation/components/TranslatedText.h"
#include "foundation/filesystem/ArchiveUrl.h"
#include "foundation/filesystem/FNFileIterator.h"
#include "foundation/filesystem/IArchiveManager.h"
#include "foundation/filesystem/NativeItem.h"
#include "foundation/filesystem/linux/FileTimes.h"
#include "foundation/path/FUrl.h"
#include "foundation/stream/FFileStream.h"
#include "foundation/stream/FileSpace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvellan {

using NativeItem::NativeArg;
using NativeItem::nativeOf;
using NativeItem::Text;

namespace NativeItem {

NativeArg nativeOf(FPath* path)
{
	if (!path)
		return NativeArg();
	if (path->isTypeOf("FNPath", true))
		return NativeArg(static_cast<FNPath*>(path));
	if (!path->isTypeOf("FUrl", true))
		return NativeArg();
	auto* url = static_cast<FUrl*>(path);
	if (!url->isFileUrl())
		return NativeArg();
	// A text that does not decode to UTF-8 is taken as it is written.
	String text(url->getFile());
	FUrl::decodePercentEscapes(text);
	return NativeArg(OPtr<FNPath>(new FNPath(text, FPath::kFile)));
}

bool findArchiveSide(FPath* path, ArchiveSide& side)
{
	IArchiveManager* manager = ArchiveManagerLink::get();
	if (!manager)
		return false;
	side.fileSystem = manager->getArchiveFileSystem(path, true);
	if (!side.fileSystem)
		return false;
	FPath* inner = ArchiveUrl::getInnerPath(path);
	if (!inner)
		return false;
	side.inner = inner;
	inner->release();
	return true;
}

} // namespace NativeItem

namespace {

std::atomic<FNFileSystem::IdleCallback> idleCallback{nullptr};

bool writeAccess(int32 mode)
{
	return (mode & (FFileSystem::kModeReadWrite | FFileSystem::kModeReadWriteAlt)) != 0;
}

// Renames without ever replacing an existing item: a plain rename would silently destroy it.
bool renameNoReplace(const char8* from, const char8* to)
{
	if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
		return true;
	if (errno != EINVAL && errno != ENOSYS)
		return false;
	struct stat info;
	if (::lstat(to, &info) == 0)
	{
		errno = EEXIST;
		return false;
	}
	return ::rename(from, to) == 0;
}

// Hands a new file stream its path (a copy of its own) and the path's file type.
FFileStream* newStream(FNPath& path, int32 mode)
{
	auto* stream = new FFileStream(mode);
	stream->setPathObject(static_cast<FPath*>(path.clone()));
	stream->setFileType(path.peekFileType());
	return stream;
}

// Opens the stream's file, buffered or raw; stores errno and frees the stream on failure.
FStream* openStream(FNPath& path, int32 mode, int32* error, int rawFlags, const char8* stdioMode)
{
	Text text(path);
	if (text.empty())
		return nullptr;
	FFileStream* stream = newStream(path, mode);
	bool opened = false;
	if (mode & FFileSystem::kModeUnbuffered)
	{
		int descriptor = ::open(text, rawFlags | O_CLOEXEC, 0666);
		if (descriptor >= 0)
			opened = stream->attachDescriptor(descriptor, FileSpace::blockSize(descriptor));
	}
	else if (FILE* file = std::fopen(text, stdioMode))
	{
		opened = stream->attachFile(file);
	}
	if (!opened)
	{
		if (error)
			*error = errno;
		stream->release();
		return nullptr;
	}
	return stream;
}

} // namespace

// ---- the instance ------------------------------------------------------------------------------

FNFileSystem& FNFileSystem::instance()
{
	static FNFileSystem fileSystem;
	return fileSystem;
}

namespace {

// Built during static initialisation, so native paths find the file system from the start.
[[maybe_unused]] FNFileSystem& builtAtStart = FNFileSystem::instance();

} // namespace

FNFileSystem::FNFileSystem()
{
	NativeFileSystem::install(this);
}

FNFileSystem::~FNFileSystem()
{
	stopMountObserver();
	if (NativeFileSystem::get() == this)
		NativeFileSystem::install(nullptr);
}

void FNFileSystem::stopMountObserver()
{
	std::unique_ptr<MountObserver, void (*)(MountObserver*)> stopping{nullptr, nullptr};
	{
		Base::Thread::FGuard guard(mountLock);
		stopping = std::move(mountObserver);
	}
	// Outside the lock: the observer's last notice may still be waiting for it.
}

void FNFileSystem::setIdleCallback(IdleCallback callback)
{
	IdleCallback none = nullptr;
	idleCallback.compare_exchange_strong(none, callback);
}

FNFileSystem::IdleCallback FNFileSystem::getIdleCallback()
{
	return idleCallback.load();
}

// ---- files -------------------------------------------------------------------------------------

FStream* FNFileSystem::createFile(FPath* path, int32 mode, int32* error)
{
	NativeArg native = nativeOf(path);
	if (!native || ArchiveUrl::isArchiveUrl(native))
		return nullptr;
	IPtr<FNPath> hold(native);
	if (!createFolder(native))
		return nullptr;
	int rawFlags = (writeAccess(mode) ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
	return openStream(*native, mode, error, rawFlags, writeAccess(mode) ? "wb+" : "wb");
}

FStream* FNFileSystem::openFile(FPath* path, int32 mode, int32* error)
{
	if (path && path->isTypeOf("FUrl", true) && !static_cast<FUrl*>(path)->isFileUrl())
		return (mode & kModeUrl) ? openUrl(path) : nullptr;
	NativeArg native = nativeOf(path);
	if (!native)
		return nullptr;
	IPtr<FNPath> hold(native);
	if (ArchiveUrl::isArchiveUrl(native))
	{
		NativeItem::ArchiveSide side;
		if ((mode & kModeUnbuffered) || !NativeItem::findArchiveSide(native, side))
			return nullptr;
		return side.fileSystem->openFile(side.inner, kModeUrl | kModeComponent, nullptr);
	}
	if (native->isFolder() && !native->isPackage())
		return nullptr;
	return openStream(*native, mode, error, writeAccess(mode) ? O_RDWR : O_RDONLY, writeAccess(mode) ? "rb+" : "rb");
}

FStream* FNFileSystem::openUrl(FPath* path)
{
	if (!path || !path->isTypeOf("FUrl", true))
		return nullptr;
	auto* url = static_cast<FUrl*>(path);
	// The handler comes from the protocol registry the first time the URL is opened.
	if (!url->attachHandler())
		return nullptr;
	FUrlHandler* handler = url->getHandler();
	return handler->open() ? handler->getStream() : nullptr;
}

bool FNFileSystem::closeStream(FStream* stream)
{
	if (!stream)
		return false;
	if (stream->isTypeOf("FFileStream", true))
	{
		bool ok = static_cast<FFileStream*>(stream)->close();
		stream->release();
		return ok;
	}
	// A stream of a URL handler goes back through its handler, which holds its reference.
	void* named = nullptr;
	if (stream->queryInterface(FUrl::queryStreamHandler.toTUID(), &named) == resultOk && named)
	{
		auto* handler = static_cast<FUrlHandler*>(named);
		bool ok = handler->close();
		handler->release();
		return ok;
	}
	stream->release();
	return true;
}

bool FNFileSystem::deleteFile(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	Text text(*native);
	return !text.empty() && ::unlink(text) == 0;
}

bool FNFileSystem::exists(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	if (ArchiveUrl::isArchiveUrl(native))
	{
		NativeItem::ArchiveSide side;
		return NativeItem::findArchiveSide(native, side) && side.inner->isFile() &&
			   side.fileSystem->exists(side.inner);
	}
	Text text(*native);
	if (text.empty())
		return false;
	// Readable, as opening it for reading would tell.
	int descriptor = ::open(text, O_RDONLY | O_CLOEXEC);
	if (descriptor < 0)
		return false;
	::close(descriptor);
	return true;
}

bool FNFileSystem::rename(FPath* path, const ConstString& newName)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	Text oldText(*native);
	String oldName(native->getName());
	native->setName(newName);
	Text newText(*native);
	if (oldText.empty() || newText.empty() || !renameNoReplace(oldText, newText))
	{
		native->setName(oldName);
		return false;
	}
	return true;
}

bool FNFileSystem::move(FPath* source, FPath* destination, bool updateSource)
{
	NativeArg from = nativeOf(source);
	NativeArg to = nativeOf(destination);
	if (!from || !to)
		return false;
	Text fromText(*from);
	Text toText(*to);
	struct stat info;
	if (fromText.empty() || toText.empty() || ::lstat(toText, &info) == 0 || ::lstat(fromText, &info) != 0)
		return false;
	if (!renameNoReplace(fromText, toText))
	{
		if (errno != EXDEV)
			return false;
		// Another volume: the source goes only once its copy is complete.
		FPath* copied = copyFile(from, to, nullptr, false);
		if (!copied)
			return false;
		if (copied != to)
			copied->release();
		if (!deleteFile(from))
			return false;
	}
	if (updateSource)
		*from = *to;
	return true;
}

FPath* FNFileSystem::copy(FPath* source, FPath* destination, ProgressHook* progress, int32* error)
{
	return copyBetween(this, source, this, destination, progress, false, error);
}

FPath* FNFileSystem::copyFile(FPath* source, FPath* destination, ProgressHook* progress, bool overwrite)
{
	NativeArg from = nativeOf(source);
	NativeArg to = nativeOf(destination);
	if (!from || !to || from->isFolder() || isFolder(from))
		return nullptr;

	IPtr<FNPath> target(to);
	bool madeTarget = false;
	if (isFolder(to))
	{
		auto* inside = new FNPath(from->getName(), *to, FPath::kFile);
		target = inside;
		inside->release();
		madeTarget = true;
	}
	else if (to->isFolder())
	{
		return nullptr;
	}

	FFileSystem* sourceSystem = this;
	FFileSystem* targetSystem = this;
	IPtr<FPath> sourceInner(from);
	IPtr<FPath> targetInner(target.get());
	bool archive = false;
	auto archiveSide = [&archive](FNPath* path, FFileSystem*& system, IPtr<FPath>& inner) {
		if (!ArchiveUrl::isArchiveUrl(path))
			return true;
		NativeItem::ArchiveSide side;
		if (!NativeItem::findArchiveSide(path, side))
			return false;
		system = side.fileSystem;
		inner = side.inner;
		archive = true;
		return true;
	};
	if (!archiveSide(from, sourceSystem, sourceInner) || !archiveSide(target.get(), targetSystem, targetInner))
		return nullptr;

	bool copied;
	if (overwrite && !archive && exists(target))
	{
		// The old file stays whole until its replacement is complete on disk.
		FNPath temporary(*target);
		String name(u".");
		name.append(target->getName());
		name.append(ConstString(u".copy"));
		temporary.setName(name);
		deleteFile(&temporary);
		copied = copyBetween(this, from, this, &temporary, progress, false, nullptr) != nullptr;
		if (copied)
		{
			Text temporaryText(temporary);
			Text targetText(*target);
			copied = ::rename(temporaryText, targetText) == 0;
			if (!copied)
				deleteFile(&temporary);
		}
	}
	else
	{
		copied = copyBetween(sourceSystem, sourceInner, targetSystem, targetInner, progress, overwrite, nullptr) !=
				 nullptr;
	}
	if (!copied)
		return nullptr;
	FPath* result = target.get();
	if (madeTarget)
		result->addRef();
	return result;
}

namespace {

// A moment as the local date and time of day; unchanged when it has no local date or lies outside
// the years a time value holds (1901 to early 2037).
void toLocalTime(std::time_t moment, CmTime& out)
{
	std::tm local{};
	if (!localtime_r(&moment, &local))
		return;
	const CmDate date(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
	const int64 days = int64(date.getJulian()) - CmDate::kJanuary1901;
	if (date.getJulian() == 0 || days < 0 || (days + 1) * CmTime::kSecondsPerDay > 0x100000000LL)
		return;
	out = CmTime(date, local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace

bool FNFileSystem::getFileTimes(FPath* path, CmTime& modified, CmTime& created)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	if (ArchiveUrl::isArchiveUrl(native))
	{
		NativeItem::ArchiveSide side;
		return NativeItem::findArchiveSide(native, side) && side.fileSystem->getFileTimes(side.inner, modified, created);
	}
	Text text(*native);
	FileTimes::Times times;
	if (text.empty() || !FileTimes::read(text, times))
		return false;
	toLocalTime(times.modified, modified);
	toLocalTime(times.created, created);
	return true;
}

int64 FNFileSystem::getFileSize(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return 0;
	if (ArchiveUrl::isArchiveUrl(native))
	{
		NativeItem::ArchiveSide side;
		return NativeItem::findArchiveSide(native, side) ? side.fileSystem->getFileSize(side.inner) : 0;
	}
	Text text(*native);
	struct stat info;
	if (text.empty() || ::stat(text, &info) != 0)
		return 0;
	return info.st_size;
}

int64 FNFileSystem::getStreamSize(FStream* stream)
{
	if (!stream || !stream->isTypeOf("FFileStream", true))
		return 0;
	auto* fileStream = static_cast<FFileStream*>(stream);
	int descriptor = fileStream->getFile() ? ::fileno(fileStream->getFile()) : fileStream->getDescriptor();
	struct stat info;
	if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
		return 0;
	return info.st_size;
}

bool FNFileSystem::changeFileType(FPath* path, const FFileType& type)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return true;
	FNPath before(*native);
	native->setFileType(type);
	native->addExtension(true);
	Text from(before);
	Text to(*native);
	if (!from.empty() && !to.empty() && std::strcmp(from, to) != 0)
		renameNoReplace(from, to);
	return true;
}

bool FNFileSystem::isComponentFileSystem(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native || !ArchiveUrl::isArchiveUrl(native))
		return false;
	IArchiveManager* manager = ArchiveManagerLink::get();
	return manager && manager->isComponentFileSystemPath(native);
}

FFileIterator* FNFileSystem::createIterator(FPath* folder, bool resolveAliases, bool skipTypeDetection)
{
	NativeArg native = nativeOf(folder);
	if (!native)
		return nullptr;
	if (ArchiveUrl::isArchiveUrl(native))
	{
		IArchiveManager* manager = ArchiveManagerLink::get();
		return manager ? manager->createIterator(native, resolveAliases, skipTypeDetection) : nullptr;
	}
	return new FNFileIterator(native, resolveAliases, skipTypeDetection);
}

// ---- names and attributes ----------------------------------------------------------------------

bool FNFileSystem::makeLegalName(String& name, char16 replacement, bool trim)
{
	String original(name);
	if (trim)
		name.trim();
	if (name.length() > 1024)
		name.remove(1024);
	name.convertToWide();
	name.replaceChars(u"/*?\t\n\r", replacement ? replacement : u'_');
	return name.compare(original) != 0 || name.length() != original.length();
}

bool FNFileSystem::makeLegalFolderPart(String& folderPart, char16 replacement)
{
	String original(folderPart);
	folderPart.convertToWide();
	if (replacement)
		folderPart.replaceChars(u"?*", replacement);
	else
	{
		folderPart.replaceChars(u"*", u'x');
		folderPart.replaceChars(u"?", u'S');
	}
	return folderPart.compare(original) != 0;
}

bool FNFileSystem::isWritable(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native || ArchiveUrl::isArchiveUrl(native))
		return false;
	Text text(*native);
	struct stat info;
	if (text.empty() || ::stat(text, &info) != 0)
		return false;
	if (info.st_mode & S_IWOTH)
		return true;
	if ((info.st_mode & S_IWGRP) && info.st_gid == ::getgid())
		return true;
	return (info.st_mode & S_IWUSR) && info.st_uid == ::getuid();
}

bool FNFileSystem::setWritable(FPath* path, bool writable)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	Text text(*native);
	struct stat info;
	if (text.empty() || ::stat(text, &info) != 0)
		return false;
	mode_t mode = info.st_mode & 07777;
	mode = writable ? (mode | S_IWUSR) : (mode & ~S_IWUSR);
	return ::chmod(text, mode) == 0;
}

bool FNFileSystem::isHidden(FPath* path)
{
	if (!path)
		return true;
	if (path->getFlags() & FPath::kHidden)
		return true;
	NativeArg native = nativeOf(path);
	if (!native || ArchiveUrl::isArchiveUrl(native))
		return false;
	Text text(*native);
	struct stat info;
	// An item that cannot be looked at is not offered to the user.
	if (text.empty() || ::lstat(text, &info) != 0)
		return true;
	const String& name = native->getName();
	return !name.isEmpty() && name.getChar16(0) == u'.';
}

bool FNFileSystem::isAbsolutePath(const FPath* path)
{
	if (!path)
		return false;
	const String& folder = path->getPath();
	if (folder.startsWith(ConstString(u"..")))
		return false;
	if (ArchiveUrl::isArchiveUrl(path))
		return true;
	return !folder.isEmpty() && folder.getChar16(0) == u'/';
}

bool FNFileSystem::isRootText(const ConstString& text)
{
	if (ArchiveUrl::hasArchivePrefix(text))
		return ArchiveUrl::isArchiveRootText(text);
	return text.length() == 1 && text.getChar16(0) == u'/';
}

bool FNFileSystem::isNotVfsContainerFile(FPath* path)
{
	return ArchiveUrl::isNotVfsContainerFile(path);
}

namespace {

const char8* textContext()
{
	static const FString context = TranslatedText::makeContext(String(__FILE__));
	return context.narrowText();
}

enum SizeUnitText
{
	kBytesText,
	kKBText,
	kMBText,
	kGBText
};

// Made on first use, so that callers during static initialisation find them built.
TranslatedText& sizeUnitText(SizeUnitText unit)
{
	static TranslatedText texts[] = {
		TranslatedText(u"Bytes", textContext()),
		TranslatedText(u"KB", textContext()),
		TranslatedText(u"MB", textContext()),
		TranslatedText(u"GB", textContext()),
	};
	return texts[unit];
}

enum ErrorText
{
	kNoErrorText,
	kNotAllowedText,
	kNotFoundText,
	kReadWriteText,
	kDiskFullText,
	kReadOnlyText,
	kNameTooLongText,
	kUnexpectedText
};

TranslatedText& errorText(ErrorText which)
{
	static TranslatedText texts[] = {
		TranslatedText(u"No error occurred.", textContext()),
		TranslatedText(u"This operation is not allowed.", textContext()),
		TranslatedText(u"The file/folder could not be found at this location.", textContext()),
		TranslatedText(u"A reading/writing error occurred. This disk is not working normaly.", textContext()),
		TranslatedText(u"This disk is full.", textContext()),
		TranslatedText(u"This disk is read only.", textContext()),
		TranslatedText(u"This name is too long.", textContext()),
		TranslatedText(u"An unexpected error occurred. The system's description is: ", textContext()),
	};
	return texts[which];
}

} // namespace

bool FNFileSystem::formatFileSize(FPath* path, String& text, int32 unit)
{
	int64 size = getFileSize(path);
	if (size <= 0)
		return false;
	double x = static_cast<double>(size);
	SizeUnitText unitText = kBytesText;
	if (unit != kUnitBytes && size > 1024)
	{
		x /= 1024;
		unitText = kKBText;
		if (x > 1024 && unit != kUnitKB)
		{
			x /= 1024;
			unitText = kMBText;
			if (x > 1024 && unit != kUnitMB)
			{
				x /= 1024;
				unitText = kGBText;
			}
		}
	}
	text.printfWide(u"%.3f %s", x, sizeUnitText(unitText).get());
	return true;
}

// ---- links -------------------------------------------------------------------------------------

bool FNFileSystem::isSymbolicLink(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	Text text(*native);
	struct stat info;
	return !text.empty() && ::lstat(text, &info) == 0 && S_ISLNK(info.st_mode);
}

bool FNFileSystem::readSymbolicLink(FPath* path, String& result)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	Text text(*native);
	char8 target[FNPath::kNativePathBytes];
	ssize_t n = text.empty() ? -1 : ::readlink(text, target, sizeof(target) - 1);
	if (n < 0)
		return false;
	target[n] = 0;
	String decoded;
	if (!decoded.fromUTF8(target))
		return false;
	result.take(decoded);
	return true;
}

bool FNFileSystem::createSymbolicLink(FPath* target, FPath* link)
{
	NativeArg to = nativeOf(target);
	NativeArg at = nativeOf(link);
	if (!to || !at)
		return false;
	Text toText(*to);
	Text atText(*at);
	return !toText.empty() && !atText.empty() && ::symlink(toText, atText) == 0;
}

bool FNFileSystem::resolveLink(FPath* path)
{
	NativeArg native = nativeOf(path);
	String linkText;
	if (!native || !isSymbolicLink(native) || !readSymbolicLink(native, linkText))
		return false;
	// A relative link text is read from the link's own folder.
	if (linkText.isEmpty() || linkText.getChar16(0) != u'/')
	{
		String full(native->getPath());
		full.append(linkText);
		linkText.take(full);
	}
	FNPath target(linkText, FPath::kFile);
	if (!exists(&target) && !isFolder(&target))
		return false;
	*native = target;
	return true;
}

// ---- errors ------------------------------------------------------------------------------------

int32 FNFileSystem::getErrorCode(int32 systemError)
{
	return FFileStream::fileErrorCode(systemError);
}

void FNFileSystem::getErrorText(int32 systemError, String& text)
{
	ErrorText which = kUnexpectedText;
	switch (getErrorCode(systemError))
	{
	case 0:
		which = kNoErrorText;
		break;
	case -2006:
		which = kNotAllowedText;
		break;
	case -2002:
		which = kNotFoundText;
		break;
	case -2001:
		which = kReadWriteText;
		break;
	case -2004:
		which = kDiskFullText;
		break;
	case -2005:
		which = kReadOnlyText;
		break;
	case -2003:
		which = kNameTooLongText;
		break;
	default:
		break;
	}
	String result(ConstString(errorText(which).get()));
	if (which == kUnexpectedText)
	{
		String system;
		if (!system.fromUTF8(std::strerror(systemError)))
			system.assign(ConstString(std::strerror(systemError)));
		result.append(system);
	}
	text.take(result);
}

} // namespace Morvellan
