// The XML attribute archive read from any bytes: the first byte picks a single-object document
// (root "Defaults") or a root-objects document; every object read is made and written out again.
#include "foundation/archive/fuzz/AttributeFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1 || !Fuzz::kKnownClasses[0] || !Fuzz::kAttributeClasses[0])
		return 0;
	const uint8 selector = data[0];
	std::vector<uint8> bytes(data + 1, data + size);
	FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
	if ((selector & 1) == 0)
	{
		auto* attributes = new FAttributes;
		{
			FXmlArchive archive(&stream, FXmlArchive::kModeRead);
			if (archive.readObject("Defaults", *attributes))
			{
				std::set<CmObject*> emptied;
				Fuzz::walkAttributes(*attributes, emptied);
				Fuzz::writeBack(*attributes);
			}
		}
		attributes->release();
		return 0;
	}
	FXmlArchive archive(&stream, FXmlArchive::kModeRead);
	if (!archive.readDocument("MorvellanProject"))
		return 0;
	std::set<CmObject*> emptied;
	for (const char* name : {"Graph", "Again", "Settings", "Text"})
	{
		if (CmObject* object = archive.getRootObject(name))
			Fuzz::releaseRead(object, emptied);
		auto* target = new FAttributes;
		archive.restoreRootObject(name, target);
		Fuzz::writeBack(*target);
		target->release();
	}
	return 0;
}
