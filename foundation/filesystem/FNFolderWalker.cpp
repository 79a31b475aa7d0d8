// Walks folder trees below start folders with one folder listing at a time and a stack of folders
// still to list.
#include "foundation/filesystem/FNFolderWalker.h"

#include "foundation/filesystem/FNFileIterator.h"
#include "foundation/filesystem/FNFileSystem.h"

namespace Morvellan {

FNFolderWalker::FNFolderWalker(FPath* startFolder)
{
	if (startFolder)
		addStart(startFolder);
	else
		addVolumes(kAllVisibleVolumes);
	restart();
}

FNFolderWalker::FNFolderWalker(uint32 volumeKindMask)
{
	addVolumes(volumeKindMask);
	restart();
}

FNFolderWalker::FNFolderWalker(const std::vector<IPtr<FNPath>>& startFolders)
{
	for (const IPtr<FNPath>& folder : startFolders)
		addStart(folder);
	if (starts.empty())
		addVolumes(kAllVisibleVolumes);
	restart();
}

FNFolderWalker::~FNFolderWalker()
{
	dropCurrent();
}

void FNFolderWalker::addStart(FPath* folder)
{
	if (!folder)
		return;
	auto* copy = new FNPath(*folder);
	starts.emplace_back(copy);
	copy->release();
}

void FNFolderWalker::addVolumes(uint32 volumeKindMask)
{
	FNFileSystem::instance().getVolumes(starts, volumeKindMask);
}

void FNFolderWalker::restart()
{
	dropCurrent();
	queue.assign(starts.begin(), starts.end());
}

void FNFolderWalker::dropCurrent()
{
	if (iterator)
		iterator->release();
	iterator = nullptr;
	currentFolder.reset();
}

FPath* FNFolderWalker::current()
{
	return iterator ? iterator->current() : nullptr;
}

FPath* FNFolderWalker::next()
{
	FNFileSystem& fileSystem = FNFileSystem::instance();
	for (;;)
	{
		if (!iterator)
		{
			if (queue.empty())
				return nullptr;
			IPtr<FNPath> folder = queue.front();
			queue.pop_front();
			if (!fileSystem.isFolder(folder))
				continue;
			currentFolder = folder;
			iterator = new FNFileIterator(folder, false, false);
		}
		FPath* entry = iterator->next();
		if (!entry)
		{
			dropCurrent();
			continue;
		}
		// Links are never followed, and hidden folders and packages are items, not places to look.
		if (entry->getKindWord() != FPath::kFolder || !entry->isVisible())
			return entry;
		if (currentFolder->isRoot() && entry->getName().compare(ConstString(u"Volumes")) == 0)
			continue;
		auto* copy = new FNPath(*static_cast<FNPath*>(entry));
		queue.emplace_front(copy);
		copy->release();
		return entry;
	}
}

} // namespace Morvellan
