// The defaults and settings files from any bytes: the first byte picks the whole defaults pool
// (root "Defaults"), one defaults group, or the auto-saver file (root "AutoSaver"); what was
// read is stored again.
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/archive/fuzz/AttributeFuzzSupport.h"
#include "foundation/defaults/FDefaultPool.h"
#include "foundation/defaults/FDefaults.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1 || !Fuzz::kKnownClasses[0] || !Fuzz::kAttributeClasses[0])
		return 0;
	const uint8 selector = data[0] % 3;
	std::vector<uint8> bytes(data + 1, data + size);
	FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
	FMemoryStream out;
	if (selector == 0)
	{
		auto* pool = new FDefaultPool;
		if (FXmlArchive::restoreObject(&stream, "Defaults", pool))
			FXmlArchive::writeObjectToStream(&out, "Defaults", pool);
		pool->release();
	}
	else if (selector == 1)
	{
		auto* group = new FDefaults("Group", 0);
		if (FXmlArchive::restoreObject(&stream, "Defaults", group))
			FXmlArchive::writeObjectToStream(&out, "Defaults", group);
		group->release();
	}
	else
	{
		auto* attributes = new FAttributes;
		{
			FXmlArchive archive(&stream, FXmlArchive::kModeRead);
			if (archive.readObject("AutoSaver", *attributes))
			{
				std::set<CmObject*> emptied;
				Fuzz::walkAttributes(*attributes, emptied);
				Fuzz::writeBack(*attributes);
			}
		}
		attributes->release();
	}
	return 0;
}
