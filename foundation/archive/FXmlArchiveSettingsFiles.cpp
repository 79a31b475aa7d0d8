// Settings files of the settings folder, one XML archive document each: stored without ever putting
// the previous file at risk, read with fallbacks to the safety copy and to the program's resources.
#include "foundation/archive/FXmlArchive.h"

#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/filesystem/FSafeSave.h"
#include "foundation/path/FFileType.h"
#include "foundation/path/FNPath.h"
#include "foundation/stream/FBufferedStream.h"
#include "foundation/stream/FFileStream.h"

namespace Morvellan {

namespace {

constexpr int32 kWriteBufferSize = 65536;
constexpr int32 kFourCharText = 0x54455854; // 'TEXT'

FNPath* newPath(const ConstString& name, int32 folderType, const FFileType& type, bool create)
{
	auto* path = new FNPath(name, folderType, FPath::kFile, nullptr, create);
	path->setFileType(type);
	path->addExtension(false);
	return path;
}

FNPath* settingsPath(const ConstString& name)
{
	return newPath(name, FNPath::kSettingsFolder, FXmlArchive::getSettingsFileType(), true);
}

// NAME_old.xml: the previous content while a store is under way.
FNPath* safetyCopyPath(const ConstString& name)
{
	String oldName(name);
	oldName.append(ConstString(u"_old"));
	return newPath(oldName, FNPath::kSettingsFolder, FXmlArchive::getSettingsFileType(), true);
}

FNPath* backupPath(const ConstString& name)
{
	return newPath(name, FNPath::kSettingsFolder, FXmlArchive::getSettingsBackupFileType(), true);
}

FNPath* resourcePath(const ConstString& name)
{
	return newPath(name, FNPath::kBundleContentsFolder, FXmlArchive::getSettingsFileType(), false);
}

template <class Write>
bool storeDocument(const ConstString& name, Write write)
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	OPtr<FNPath> path(settingsPath(name));

	// The previous file stays in place until the complete new one replaces it in one rename; the
	// safety copy only serves readers when that file turns out unreadable.
	OPtr<FNPath> safetyCopy;
	if (fileSystem.exists(path))
	{
		safetyCopy = safetyCopyPath(name);
		if (fileSystem.exists(safetyCopy))
			fileSystem.deleteFile(safetyCopy);
		if (!fileSystem.copyFile(path, safetyCopy, nullptr, true))
			safetyCopy = nullptr;
	}

	FSafeSave save(path);
	bool complete = false;
	if (FStream* file = save.open())
	{
		FBufferedStream* buffered = FFileStream::openBuffered(file, kWriteBufferSize);
		if (buffered)
		{
			complete = write(*buffered);
			// Judged only after everything held in the buffer reached the file, was synced and closed.
			complete = buffered->close() && complete;
			buffered->release();
			complete = complete && save.commit();
		}
	}
	if (!complete)
		save.abandon();
	if (safetyCopy)
		fileSystem.deleteFile(safetyCopy);
	return complete;
}

// The first document that reads: NAME.xml, then its safety copy, and only when the settings folder
// holds neither, the file of the program's resources.
template <class Read>
bool readFirstDocument(const ConstString& name, Read read)
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	bool settingsFileFound = false;
	auto tryPath = [&](FNPath* path, bool inSettings) {
		OPtr<FNPath> held(path);
		FStream* stream = fileSystem.openFile(held, 0, nullptr);
		if (!stream)
			return false;
		settingsFileFound = settingsFileFound || inSettings;
		bool ok = read(stream);
		fileSystem.closeStream(stream);
		return ok;
	};
	if (tryPath(settingsPath(name), true) || tryPath(safetyCopyPath(name), true))
		return true;
	return !settingsFileFound && tryPath(resourcePath(name), false);
}

// Drops the entries a failed read appended behind the first count.
void truncateEntries(FAttributes& attributes, int32 count)
{
	CmArray* array = attributes.getEntryArray();
	while (array && array->total() > count)
		array->removeAt(array->total() - 1);
}

} // namespace

const FFileType& FXmlArchive::getSettingsFileType()
{
	static const FFileType type("Morvellan XML File", kFourCharText, "xml", "xml");
	return type;
}

const FFileType& FXmlArchive::getSettingsBackupFileType()
{
	static const FFileType type("Morvellan XML File (Backup)", kFourCharText, "xml.backup", "xml.backup");
	return type;
}

bool FXmlArchive::storeObjectToFile(const ConstString& fileName, const char8* rootName, CmObject* object, int32)
{
	if (!object)
		return false;
	return storeDocument(fileName, [&](FStream& stream) { return writeObjectToStream(&stream, rootName, object); });
}

bool FXmlArchive::storeAttributesToFile(const ConstString& fileName, const char8* rootName, FAttributes& attributes)
{
	bool ok = storeDocument(fileName, [&](FStream& stream) {
		FXmlArchive archive(&stream, kModeWrite);
		return archive.writeObject(rootName, attributes);
	});
	trimLineBufferPool();
	return ok;
}

bool FXmlArchive::restoreObjectFromFile(const ConstString& fileName, const char8* rootName, CmObject* object)
{
	if (!object)
		return false;
	return readFirstDocument(fileName, [&](FStream* stream) { return restoreObject(stream, rootName, object); });
}

bool FXmlArchive::restoreAttributesFromFile(const ConstString& fileName, const char8* rootName, FAttributes& target)
{
	int32 count = target.countAttributes();
	return readFirstDocument(fileName, [&](FStream* stream) {
		FXmlArchive archive(stream, kModeRead);
		if (archive.readObject(rootName, target))
			return true;
		truncateEntries(target, count);
		return false;
	});
}

FStream* FXmlArchive::openSettingsFile(const ConstString& fileName)
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	OPtr<FNPath> path(settingsPath(fileName));
	if (FStream* stream = fileSystem.openFile(path, 0, nullptr))
		return stream;
	OPtr<FNPath> resource(resourcePath(fileName));
	return fileSystem.openFile(resource, 0, nullptr);
}

bool FXmlArchive::settingsFileExists(const ConstString& fileName)
{
	OPtr<FNPath> path(settingsPath(fileName));
	return FNFileSystem::instance().exists(path);
}

bool FXmlArchive::removeSettingsFile(const ConstString& fileName)
{
	OPtr<FNPath> path(settingsPath(fileName));
	return FNFileSystem::instance().deleteFile(path);
}

bool FXmlArchive::renameSettingsFile(const ConstString& fileName, const ConstString& newName)
{
	OPtr<FNPath> path(settingsPath(fileName));
	return FNFileSystem::instance().rename(path, newName);
}

bool FXmlArchive::backupSettingsFile(const ConstString& fileName)
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	OPtr<FNPath> path(settingsPath(fileName));
	OPtr<FNPath> backup(backupPath(fileName));
	if (!fileSystem.exists(path))
		return false;
	return fileSystem.copyFile(path, backup, nullptr, true) && fileSystem.exists(backup);
}

bool FXmlArchive::restoreSettingsFileBackup(const ConstString& fileName)
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	OPtr<FNPath> path(settingsPath(fileName));
	OPtr<FNPath> backup(backupPath(fileName));
	if (!fileSystem.exists(backup) || !fileSystem.exists(path))
		return false;
	// Copied beside the file and renamed over it: the current file is never gone without a
	// replacement.
	if (!fileSystem.copyFile(backup, path, nullptr, true) || !fileSystem.exists(path))
		return false;
	return fileSystem.deleteFile(backup);
}

} // namespace Morvellan
