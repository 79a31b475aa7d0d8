// The desktop trash: items move into the trash folder of their volume with an info record beside
// them, so that file managers can show and restore them. Nothing is ever deleted here.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <ctime>

namespace Morvellan::Trash {

enum class Result
{
	moved,
	nameTaken, // the trash already holds an item of that name
	failed
};

// Moves the item (a file, folder or link, never followed) into the trash of its volume: the home
// trash under $XDG_DATA_HOME when the item is on the same file system, else $topdir/.Trash-<uid>.
// deletedAt is written as the deletion date.
Result moveToTrash(const char8* nativePath, const std::tm& deletedAt);

} // namespace Morvellan::Trash
