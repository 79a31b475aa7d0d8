// Reads arbitrary bytes as a device node's binary part, and as the stepping-over form subclasses use.
#include "devices/nodes/PDeviceNode.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstddef>
#include <cstdint>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	for (int pass = 0; pass < 2; ++pass)
	{
		FMemoryStream input;
		input.write(data, static_cast<int32>(size), nullptr);
		input.rewind();
		FNewArchive archive(&input, FArchive::kModeRead);
		if (pass == 0)
		{
			PDeviceNode node;
			node.readBinary(archive);
		}
		else
			PDeviceNode::skipBinary(archive);
	}
	return 0;
}
