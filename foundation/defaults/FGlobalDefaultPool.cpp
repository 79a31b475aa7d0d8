// The process's defaults pool and its storage in the settings folder: the single "Defaults.xml",
// or the "Defaults" folder with one file per group (named by the MD5 digest of the group name)
// and "AutoSaver.xml"; backups, trash, hooks and permissions.
#include "foundation/defaults/FGlobalDefaultPool.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/base/objects/IPtr.h"
#include "foundation/components/Md5Context.h"
#include "foundation/defaults/FDefaults.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/filesystem/FSafeSave.h"
#include "foundation/path/FNPath.h"
#include "foundation/stream/FBufferedStream.h"
#include "foundation/stream/FFileStream.h"

namespace Morvellan {

namespace {

constexpr const char16* kDefaultsName = u"Defaults";
constexpr const char16* kTrashedName = u"Defaults (Trashed)";
constexpr const char16* kBackupFolderName = u"Defaults (Backup)";
constexpr const char16* kAutoSaverFileName = u"AutoSaver.xml";
constexpr const char8* kDefaultsRoot = "Defaults";
constexpr const char8* kAutoSaverRoot = "AutoSaver";
constexpr int32 kWriteBufferSize = 65536;

FGlobalDefaultPool* gInstance = nullptr;

// The static pool itself: built during static initialisation, destroyed at exit.
FGlobalDefaultPool gGlobalDefaultPool;

FUnknown* createGlobalPoolInterface()
{
	return gInstance ? static_cast<IDefaultPool3*>(gInstance) : nullptr;
}

FNFileSystem& fileSystem()
{
	return FNFileSystem::instance();
}

FNPath* settingsFolderItem(const char16* name, int32 kind, bool create)
{
	return new FNPath(ConstString(name), FNPath::kSettingsFolder, kind, nullptr, create);
}

FNPath* defaultsFolder(bool create)
{
	return settingsFolderItem(kDefaultsName, FPath::kFolder, create);
}

FNPath* backupFolder()
{
	return settingsFolderItem(kBackupFolderName, FPath::kFolder, false);
}

FNPath* fileInDefaultsFolder(const String& fileName, bool create)
{
	String subfolder(kDefaultsName);
	return new FNPath(fileName, FNPath::kSettingsFolder, FPath::kFile, &subfolder, create);
}

// 32 upper-case hex digits of the digest of the name's 8-bit text, and the extension.
FNPath* groupFile(const char8* name, bool create)
{
	uint8 digest[16];
	md5OfString(String(name), digest);
	static constexpr char8 kHexDigits[] = "0123456789ABCDEF";
	char8 text[33];
	for (int32 i = 0; i < 16; ++i)
	{
		text[i * 2] = kHexDigits[digest[i] >> 4];
		text[i * 2 + 1] = kHexDigits[digest[i] & 15];
	}
	text[32] = 0;
	String fileName(text);
	fileName.convertToWide(kCodePageUTF8);
	fileName.append(ConstString(u".xml"));
	return fileInDefaultsFolder(fileName, create);
}

FNPath* autoSaverFile(bool create)
{
	return fileInDefaultsFolder(String(kAutoSaverFileName), create);
}

// The tree as the named root of the file. The file is replaced only once the new content is
// written, synced and closed in full; a failure leaves the previous file as it was.
bool writeTreeFile(FNPath* path, const char8* rootName, FAttributes& tree)
{
	FSafeSave safeSave(path);
	FStream* file = safeSave.open();
	if (!file)
		return false;
	FBufferedStream* buffered = FFileStream::openBuffered(file, kWriteBufferSize);
	if (!buffered)
	{
		safeSave.abandon();
		return false;
	}
	bool complete = false;
	{
		FXmlArchive archive(buffered, FXmlArchive::kModeWrite);
		complete = archive.writeObject(rootName, tree);
	}
	complete = buffered->close() && complete;
	buffered->release();
	if (!complete)
	{
		safeSave.abandon();
		return false;
	}
	return safeSave.commit();
}

// Opens the file and hands its stream to read; false when the file cannot be opened.
template <class Read>
bool readFile(FNPath* path, Read read)
{
	if (!fileSystem().exists(path))
		return false;
	FStream* stream = fileSystem().openFile(path, 0, nullptr);
	if (!stream)
		return false;
	bool ok = read(stream);
	fileSystem().closeStream(stream);
	return ok;
}

bool restoreFromSingleFile(FDefaultPool& pool)
{
	return FXmlArchive::restoreObjectFromFile(ConstString(kDefaultsName), kDefaultsRoot, &pool);
}

} // namespace

FGlobalDefaultPool::FGlobalDefaultPool()
{
	if (!gInstance)
		gInstance = this;
	// Components that ask the class factory for a defaults pool get this one.
	static MetaClass byFirstId(nullptr, &createGlobalPoolInterface,
	                           reinterpret_cast<const char8*>(IDefaultPool::iid.toTUID()), nullptr, 0);
	static MetaClass bySecondId(nullptr, &createGlobalPoolInterface,
	                            reinterpret_cast<const char8*>(IDefaultPool2::iid.toTUID()), nullptr, 0);
	static MetaClass byThirdId(nullptr, &createGlobalPoolInterface,
	                           reinterpret_cast<const char8*>(IDefaultPool3::iid.toTUID()), nullptr, 0);
}

FGlobalDefaultPool::FGlobalDefaultPool(const FGlobalDefaultPool& other)
: FDefaultPool(other), counted(true), perGroupFiles(other.perGroupFiles), loaded(other.loaded),
  legacyPreferences(other.legacyPreferences)
{
}

FGlobalDefaultPool::~FGlobalDefaultPool()
{
	if (gInstance == this)
		gInstance = nullptr;
}

FGlobalDefaultPool* FGlobalDefaultPool::instance()
{
	return gInstance;
}

// ---- loading

bool FGlobalDefaultPool::load()
{
	if (loadPermission && !loadPermission())
	{
		setLoadBlocked();
		return false;
	}

	if (!perGroupFiles)
	{
		bool read = restoreFromSingleFile(*this);
		FDefaults* own = getDefaults(kOwnGroup, 0, true);
		if (read && own && !own->hasKey(kPreferencesExtracted))
			legacyPreferences = true;
		if (own)
			own->setInt(kPreferencesExtracted, 1);
		return read;
	}

	OPtr<FNPath> folder(defaultsFolder(false));
	if (fileSystem().isFolder(folder))
	{
		readAutoSaverFile();
		return true;
	}
	// No group files yet: the single file of an earlier start is read once more.
	legacyPreferences = restoreFromSingleFile(*this);
	FDefaults* own = getDefaults(kOwnGroup, 0, false);
	if (own && own->hasKey(kPreferencesExtracted))
		legacyPreferences = false;
	return legacyPreferences;
}

void FGlobalDefaultPool::readAutoSaverFile()
{
	OPtr<FNPath> path(autoSaverFile(false));
	if (!fileSystem().exists(path))
		return;
	auto* attributes = new FAttributes;
	setLoadedAutoSaverAttributes(attributes);
	bool read = readFile(path, [&](FStream* stream) {
		FXmlArchive archive(stream, FXmlArchive::kModeRead);
		return archive.readObject(kAutoSaverRoot, *attributes);
	});
	if (!read)
		setLoadedAutoSaverAttributes(nullptr);
}

FDefaults* FGlobalDefaultPool::loadDefaults(const char8* name)
{
	if (!perGroupFiles || !name)
		return nullptr;
	OPtr<FNPath> path(groupFile(name, false));
	auto* group = new FDefaults(name, 0);
	bool read = readFile(path, [&](FStream* stream) { return FXmlArchive::restoreObject(stream, kDefaultsRoot, group); });
	if (!read)
	{
		group->release();
		return nullptr;
	}
	return group;
}

bool FGlobalDefaultPool::restoreAutoSavers()
{
	if (FAttributes* attributes = getLoadedAutoSaverAttributes())
		restoreAutoSaversFrom(*attributes);
	for (Hook hook : loadedHooks())
		hook();
	loaded = true;
	setLoadedAutoSaverAttributes(nullptr);
	return true;
}

// ---- saving

bool FGlobalDefaultPool::save(bool runHooks)
{
	if (!loaded)
		return false;
	if (runHooks)
		for (Hook hook : saveHooks())
			hook();
	if (savePermission && !savePermission())
		return true;

	if (perGroupFiles)
		savePerGroupFiles();
	else
		FXmlArchive::storeObjectToFile(ConstString(kDefaultsName), kDefaultsRoot, this, 0);
	return true;
}

void FGlobalDefaultPool::savePerGroupFiles()
{
	// The folder marks the layout as in use even when no group has values yet.
	OPtr<FNPath> folder(defaultsFolder(true));
	if (!fileSystem().isFolder(folder))
		fileSystem().createFolder(folder);
	for (const auto& [name, group] : getGroups())
	{
		if (group->isEmpty())
			continue;
		OPtr<FAttributes> tree(new FAttributes);
		if (!group->storeAttributes(*tree))
			continue;
		OPtr<FNPath> path(groupFile(name.c_str(), true));
		writeTreeFile(path, kDefaultsRoot, *tree);
	}

	for (const String& name : getRemovedNames())
	{
		OPtr<FNPath> path(groupFile(name.narrowText(), false));
		if (fileSystem().exists(path))
			fileSystem().deleteFile(path);
	}

	if (FXmlArchive::fileExists(ConstString(kDefaultsName)))
		FXmlArchive::removeSettingsFile(ConstString(kDefaultsName));

	if (!getAutoSavers().empty())
	{
		OPtr<FAttributes> tree(new FAttributes);
		storeAutoSavers(*tree);
		OPtr<FNPath> path(autoSaverFile(true));
		writeTreeFile(path, kAutoSaverRoot, *tree);
	}
}

// ---- backup and trash

bool FGlobalDefaultPool::trashDefaults()
{
	if (!perGroupFiles)
		return FXmlArchive::trashFile(ConstString(kDefaultsName), ConstString(kTrashedName));
	OPtr<FNPath> folder(defaultsFolder(false));
	return fileSystem().isFolder(folder) && fileSystem().deleteFolder(folder, true);
}

bool FGlobalDefaultPool::backupDefaults()
{
	if (!perGroupFiles)
		return FXmlArchive::backupFile(ConstString(kDefaultsName));
	OPtr<FNPath> folder(defaultsFolder(false));
	OPtr<FNPath> backup(backupFolder());
	if (fileSystem().isFolder(backup))
		fileSystem().deleteFolder(backup, true);
	// An empty backup of a missing folder would, once restored, hide the single file that the
	// first per-group start still has to read.
	if (!fileSystem().isFolder(folder))
		return false;
	return fileSystem().createFolder(backup) && fileSystem().copyFolderContents(folder, backup, -1, true);
}

bool FGlobalDefaultPool::restoreDefaultsBackup()
{
	if (!perGroupFiles)
		return FXmlArchive::restoreBackupFile(ConstString(kDefaultsName));
	OPtr<FNPath> backup(backupFolder());
	if (!fileSystem().isFolder(backup))
		return false;
	OPtr<FNPath> folder(defaultsFolder(false));
	if (fileSystem().isFolder(folder))
		fileSystem().deleteFolder(folder, true);
	if (!fileSystem().createFolder(folder) || !fileSystem().copyFolderContents(backup, folder, -1, true))
		return false;
	// Removed only once the copy is complete, so that an interrupted restore is done again next time.
	return fileSystem().deleteFolder(backup, true);
}

} // namespace Morvellan
