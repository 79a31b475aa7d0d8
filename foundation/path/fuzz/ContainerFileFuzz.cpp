// The container file (RIFF or RIF2 with named roots) read from any bytes: every root is loaded.
#include "foundation/path/FContainerFile.h"
#include "foundation/path/fuzz/KnownClasses.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (!Fuzz::kKnownClasses[0])
		return 0;
	std::vector<uint8> bytes(data, data + size);
	FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
	stream.setByteOrder(kBigEndian);
	FContainerFile file(&stream);
	if (!file.open())
		return 0;
	// The caller holds the one reference of each root the file loads (a name asked for again gives
	// the same object), and the elements of mode-0 containers.
	std::set<CmObject*> emptied;
	std::set<CmObject*> roots;
	for (int32 i = 0; i < file.getRootCount() && i < 16; ++i)
		if (const String* name = file.getRootName(i))
			if (CmObject* root = file.getObject(*name))
				roots.insert(root);
	for (CmObject* root : roots)
		Fuzz::releaseRead(root, emptied);
	return 0;
}
