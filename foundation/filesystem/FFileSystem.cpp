// The classic file-system object's neutral answers, the copy between file systems and counting.
#include "foundation/filesystem/FFileSystem.h"

#include "foundation/filesystem/FFileIterator.h"
#include "foundation/path/FPath.h"
#include "foundation/stream/ProgressHook.h"
#include "foundation/stream/FStream.h"

#include <memory>

namespace Morvellan {

MetaClass FFileSystem::metaClassRecord("FFileSystem", nullptr, nullptr, &CmObject::metaClassRecord, 0);

FStream* FFileSystem::createFile(FPath*, int32, int32*)
{
	return nullptr;
}

FStream* FFileSystem::openFile(FPath*, int32, int32*)
{
	return nullptr;
}

bool FFileSystem::closeStream(FStream*)
{
	return false;
}

bool FFileSystem::deleteFile(FPath*)
{
	return false;
}

bool FFileSystem::exists(FPath*)
{
	return false;
}

bool FFileSystem::rename(FPath*, const ConstString&)
{
	return false;
}

bool FFileSystem::move(FPath*, FPath*, bool)
{
	return false;
}

FPath* FFileSystem::copy(FPath* source, FPath* destination, ProgressHook* progress, int32* error)
{
	return copyBetween(this, source, this, destination, progress, false, error);
}

bool FFileSystem::createFolder(FPath*)
{
	return false;
}

bool FFileSystem::setCurrentFolder(FPath*)
{
	return false;
}

bool FFileSystem::getVolumeName(FPath*, String&)
{
	return false;
}

bool FFileSystem::deleteFolder(FPath*, bool)
{
	return false;
}

bool FFileSystem::getFileTimes(FPath*, CmTime&, CmTime&)
{
	return true;
}

int64 FFileSystem::getFileSize(FPath*)
{
	return 0;
}

int64 FFileSystem::getStreamSize(FStream*)
{
	return 0;
}

bool FFileSystem::reservedQuery()
{
	return false;
}

bool FFileSystem::isComponentFileSystem(FPath*)
{
	return false;
}

bool FFileSystem::makeLegalName(String&, char16, bool)
{
	return true;
}

bool FFileSystem::isWritable(FPath*)
{
	return true;
}

bool FFileSystem::setWritable(FPath*, bool)
{
	return true;
}

FFileIterator* FFileSystem::createIterator(FPath*, bool, bool)
{
	return nullptr;
}

int32 FFileSystem::countEntries(FPath* folder, int32 folderWeight, bool recursive, int64* totalBytes)
{
	FFileIterator* iterator = createIterator(folder, true, true);
	if (!iterator)
		return 0;
	iterator->first();
	int32 count = 0;
	while (FPath* entry = iterator->next())
	{
		if (entry->isFolder())
		{
			count += folderWeight;
			if (recursive)
				count += countEntries(entry, folderWeight, true, totalBytes);
		}
		else
		{
			count += 1;
			if (totalBytes)
				*totalBytes += getFileSize(entry);
		}
	}
	iterator->release();
	return count;
}

FPath* FFileSystem::copyBetween(FFileSystem* sourceSystem, FPath* source, FFileSystem* destinationSystem,
								FPath* destination, ProgressHook* progress, bool overwrite, int32* error)
{
	if (!sourceSystem || !destinationSystem || !sourceSystem->exists(source))
		return nullptr;
	if (!overwrite && destinationSystem->exists(destination))
		return nullptr;

	int64 size = sourceSystem->getFileSize(source);
	if (size <= 0)
		progress = nullptr;

	FStream* in = sourceSystem->openFile(source, kModeUrl | kModeComponent, error);
	if (!in)
		return nullptr;
	FStream* out = destinationSystem->createFile(destination, kModeReadWrite, error);
	if (!out)
	{
		sourceSystem->closeStream(in);
		return nullptr;
	}

	bool localCancel = false;
	int64 scale = 1;
	if (progress)
	{
		scale = progress->getScale();
		if (!progress->getCancelFlag())
			progress->setCancelFlag(&localCancel);
		progress->begin();
		progress->setProgressMin(0);
		progress->setProgressMax(static_cast<int32>(size / scale));
		progress->setProgress(0);
	}

	auto buffer = std::make_unique<uint8[]>(kCopyChunkSize);
	bool failed = false;
	bool cancelled = false;
	int64 total = 0;
	for (;;)
	{
		int64 got = in->readRaw(buffer.get(), kCopyChunkSize);
		if (got <= 0)
		{
			// A read that fails outright is a failed copy, not the end of the file.
			failed = got < 0;
			break;
		}
		if (out->writeRaw(buffer.get(), got) < got)
		{
			failed = true;
			break;
		}
		total += got;
		if (progress)
		{
			progress->setProgress(static_cast<int32>(total / scale));
			if (progress->isCancelFlagSet())
			{
				cancelled = true;
				break;
			}
		}
	}

	if (progress)
	{
		if (progress->getCancelFlag() == &localCancel)
			progress->setCancelFlag(nullptr);
		progress->end();
	}
	sourceSystem->closeStream(in);
	// Data the stream still held is written on close: a failed close is a failed copy.
	if (!destinationSystem->closeStream(out))
		failed = true;

	if (failed || cancelled)
	{
		destinationSystem->deleteFile(destination);
		return nullptr;
	}
	return destination;
}

String FFileSystem::sizeToText(double bytes)
{
	static const char8* const kUnits[] = {"KB", "MB", "GB", "TB"};
	String text;
	if (bytes <= 1024)
	{
		text.printf("%d %s", static_cast<int32>(bytes), "Bytes");
		return text;
	}
	int32 unit = -1;
	while (unit < 3 && bytes > 1024)
	{
		bytes /= 1024;
		++unit;
	}
	text.printf("%.2f %s", bytes, kUnits[unit]);
	return text;
}

} // namespace Morvellan
