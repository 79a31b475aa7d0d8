// Saving and loading single-object settings files through the binary object archive.
#include "foundation/filesystem/SettingsObjectFile.h"

#include "foundation/base/objects/CmObject.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/filesystem/FSafeSave.h"
#include "foundation/path/FFileType.h"
#include "foundation/path/FNPath.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FBufferedStream.h"
#include "foundation/stream/FFileStream.h"

namespace Morvellan::SettingsObjectFile {

namespace {

constexpr int32 kBufferSize = 65536;

FNPath* newPathIn(const ConstString& name, int32 folderType, bool create)
{
	auto* path = new FNPath(name, folderType, FPath::kFile, nullptr, create);
	path->setFileType(FFileType::getSettingsObjectFileType());
	path->addExtension(false);
	return path;
}

CmObject* readFrom(FNPath* path, const char8* expectedClass, bool wideOffsets)
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	FStream* stream = fileSystem.openFile(path, 0, nullptr);
	if (!stream)
		return nullptr;
	CmObject* object = nullptr;
	{
		FNewArchive archive(stream, FArchive::kModeRead, nullptr, wideOffsets);
		object = archive.readObject(expectedClass);
	}
	fileSystem.closeStream(stream);
	return object;
}

} // namespace

FNPath* newSettingsPath(const ConstString& name, bool create)
{
	return newPathIn(name, FNPath::kSettingsFolder, create);
}

bool save(const ConstString& name, CmObject* object, bool wideOffsets)
{
	OPtr<FNPath> path(newSettingsPath(name, true));
	// Written beside the old file and renamed over it, so the previous settings survive any
	// failure to write, flush or close the new ones.
	FSafeSave safeSave(path);
	FStream* file = safeSave.open();
	if (!file)
		return false;
	FBufferedStream* buffered = FFileStream::openBuffered(file, kBufferSize);
	bool ok = false;
	{
		FNewArchive archive(buffered, FArchive::kModeWrite, nullptr, wideOffsets);
		ok = archive.writeObject(object) && archive.checkError() == 0;
	}
	ok = buffered->close() && ok;
	buffered->release();
	if (!ok)
	{
		safeSave.abandon();
		return false;
	}
	return safeSave.commit();
}

CmObject* load(const ConstString& name, const char8* expectedClass, bool wideOffsets)
{
	OPtr<FNPath> path(newSettingsPath(name, false));
	if (FNFileSystem::instance().exists(path))
		return readFrom(path, expectedClass, wideOffsets);
	OPtr<FNPath> factoryCopy(newPathIn(name, FNPath::kBundleContentsFolder, false));
	return readFrom(factoryCopy, expectedClass, wideOffsets);
}

bool remove(const ConstString& name)
{
	OPtr<FNPath> path(newSettingsPath(name, false));
	return FNFileSystem::instance().deleteFile(path);
}

bool rename(const ConstString& name, const ConstString& newName)
{
	OPtr<FNPath> path(newSettingsPath(name, false));
	OPtr<FNPath> target(newSettingsPath(newName, false));
	return FNFileSystem::instance().rename(path, target->getName());
}

bool exists(const ConstString& name)
{
	OPtr<FNPath> path(newSettingsPath(name, false));
	return FNFileSystem::instance().exists(path);
}

} // namespace Morvellan::SettingsObjectFile
