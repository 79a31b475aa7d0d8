// Visits every entry below one or more start folders (or below all volumes), folder by folder:
// each folder is listed completely before the walker descends, and the folder found last is listed
// next. Links, hidden folders and packages are returned but never entered.
#pragma once

#include "foundation/base/objects/IPtr.h"
#include "foundation/path/FNPath.h"

#include <deque>
#include <vector>

namespace Morvellan {

class FNFileIterator;

class FNFolderWalker
{
public:
	static constexpr uint32 kAllVisibleVolumes = 126;

	// Below the folder; without one, below all volumes of the visible kinds.
	explicit FNFolderWalker(FPath* startFolder);
	explicit FNFolderWalker(uint32 volumeKindMask);
	// Below each folder in order; an empty list means all visible volumes.
	explicit FNFolderWalker(const std::vector<IPtr<FNPath>>& startFolders);
	FNFolderWalker(const FNFolderWalker&) = delete;
	FNFolderWalker& operator=(const FNFolderWalker&) = delete;
	~FNFolderWalker();

	void addStart(FPath* folder);
	void addVolumes(uint32 volumeKindMask);
	// Starts over from the start folders.
	void restart();
	// The next entry (owned by the walker, valid until the next call), or null when the walk is over.
	FPath* next();
	// The entry the current folder listing stands at, or null.
	FPath* current();

private:
	void dropCurrent();

	FNFileIterator* iterator = nullptr;
	IPtr<FNPath> currentFolder;
	std::deque<IPtr<FNPath>> queue;
	std::vector<IPtr<FNPath>> starts;
};

} // namespace Morvellan
