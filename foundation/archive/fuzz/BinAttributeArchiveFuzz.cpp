// The binary attribute archive read from any bytes, with the object archive behind it for objects
// stored in their binary form; every object read is made, and the list is written out again.
#include "foundation/archive/fuzz/AttributeFuzzSupport.h"
#include "foundation/path/FNewArchive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (!Fuzz::kKnownClasses[0] || !Fuzz::kAttributeClasses[0])
		return 0;
	std::vector<uint8> bytes(data, data + size);
	FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
	FNewArchive objects(&stream, FArchive::kModeRead);
	auto* attributes = new FAttributes;
	{
		FBinArchive archive(&stream, FBinArchive::kModeRead, &objects);
		if (archive.readAttributeList(*attributes))
		{
			std::set<CmObject*> emptied;
			Fuzz::walkAttributes(*attributes, emptied);
			Fuzz::writeBack(*attributes);
		}
	}
	attributes->release();
	return 0;
}
