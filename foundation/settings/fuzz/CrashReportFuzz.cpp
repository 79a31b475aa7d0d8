// Feeds arbitrary bytes to both crash-report readers.
#include "foundation/settings/StartMarker.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string content(reinterpret_cast<const char*>(data), size);
	std::string path, name;
	Morvellan::readJsonCrashReport(content, path, name);
	Morvellan::readTextCrashReport(content, path, name);
	return 0;
}
