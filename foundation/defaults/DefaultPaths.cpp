#include "foundation/defaults/DefaultPaths.h"

#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/path/FNPath.h"

namespace Morvellan::DefaultPaths {

void setDefaultPath(const FNPath& path, const char8* key)
{
	if (!key || !*key)
		return;
	FGlobalDefaultPool* pool = FGlobalDefaultPool::instance();
	if (!pool)
		return;
	String text;
	path.getFullPath(text);
	pool->setWideString(kGroup, key, text.wideText());
}

bool getDefaultPath(FNPath& path, const char8* key)
{
	if (!key || !*key)
		return false;
	FGlobalDefaultPool* pool = FGlobalDefaultPool::instance();
	const char16* text = pool ? pool->getWideString(kGroup, key) : nullptr;
	if (!text)
		return false;
	FNPath stored(String(text), 0);
	path.setName(stored.getName());
	path.setPath(stored.getPath());
	path.setFileType(FFileType());
	path.setSizeField(-1);
	return true;
}

} // namespace Morvellan::DefaultPaths
