// Reads arbitrary bytes as stored port data: the legacy port-settings block of an audio device, the
// manager's stored block, a port's binary form, and attribute sets restored into port descriptors
// and id mappings.
#include "devices/audio/PVurodManager.h"
#include "devices/ports/PPortRegistry.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstddef>
#include <cstdint>

using namespace Morvellan;
using namespace Morvellan::Vurod;

namespace {

// A stored arrangement as a count and that many codes, so the records themselves are reached.
bool skipArrangement(FArchive& archive)
{
	int32 count = 0;
	if (!archive.getStreamer().readInt32(count) || count < 0 || count > 64)
		return false;
	int32 code = 0;
	for (int32 i = 0; i < count; ++i)
		if (!archive.getStreamer().readInt32(code))
			return false;
	return true;
}

template <class Read>
void overBytes(const uint8_t* data, size_t size, Read read)
{
	FMemoryStream input;
	input.write(data, static_cast<int32>(size), nullptr);
	input.rewind();
	FNewArchive archive(&input, FArchive::kModeRead);
	read(archive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static PVurodDevice* device = [] {
		PVurodDevice::setArrangementSkipper(&skipArrangement);
		auto* made = new PVurodDevice("fuzz", "Fuzz", nullptr);
		for (int i = 0; i < 2; ++i)
		{
			made->addInput(new PVurodDevicePort(true, made, nullptr), false);
			made->addOutput(new PVurodDevicePort(false, made, nullptr), false);
		}
		return made;
	}();
	overBytes(data, size, [](FArchive& archive) { device->readBinary(archive); });
	overBytes(data, size, [](FArchive& archive) {
		PMultiInput port;
		port.readBinary(archive);
	});
	overBytes(data, size, [](FArchive& archive) {
		FAttributes attributes;
		if (!attributes.readBinary(archive))
			return;
		PPortDescriptor descriptor;
		descriptor.restoreAttributes(attributes);
		PPortIDMapping mapping;
		mapping.restoreAttributes(attributes);
		PMultiOutput port;
		port.readAttributes(attributes);
	});
	return 0;
}
