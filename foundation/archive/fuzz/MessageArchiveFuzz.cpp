// Messages and their attribute values read from the binary object archive: the first byte picks
// 32- or 64-bit offsets, the rest is the archive; objects are read until the archive gives up.
#include "foundation/path/FNewArchive.h"
#include "foundation/path/fuzz/KnownClasses.h"
#include "foundation/services/FIntIDAttribute.h"
#include "foundation/services/FMessage.h"
#include "foundation/services/FStringIDAttribute.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Morvellan;

namespace {

const MetaClass* const kServiceClasses[] = {&FMessage::metaClassRecord, &FAttributeValue::metaClassRecord,
                                            &FStringIDAttribute::metaClassRecord, &FIntIDAttribute::metaClassRecord};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1 || !Fuzz::kKnownClasses[0] || !kServiceClasses[0])
		return 0;
	const bool wide = data[0] & 1;
	std::vector<uint8> bytes(data + 1, data + size);
	FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
	std::set<CmObject*> emptied;
	FNewArchive archive(&stream, FArchive::kModeRead, nullptr, wide);
	for (int i = 0; i < 16; ++i)
	{
		CmObject* object = archive.readObject(nullptr);
		if (object)
		{
			FMemoryStream out;
			{
				FNewArchive writer(&out, FArchive::kModeWrite, nullptr, wide);
				writer.writeObject(object);
			}
			Fuzz::releaseRead(object, emptied);
		}
		else if (archive.checkError() == kErrorFatal || stream.tell() >= stream.getSize())
			break;
	}
	return 0;
}
