// Feeds arbitrary file contents through the line reader, the table and every typed getter.
#include "audioengine/base/AudioEnginePropertiesFactory.h"
#include "audioengine/base/PropertyTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace Morvellan::AudioEngine;

namespace {

class NoFile final : public IFileReader
{
public:
	std::vector<std::string> readLines(const std::string&) const override { return {}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size > 16384)
		return 0;
	const std::string_view text(reinterpret_cast<const char*>(data), size);
	const PropertyTable table(PropertiesFileReader::splitLines(text));
	static const AudioEnginePropertiesFactory factory(std::make_unique<NoFile>(), MachineFacts::current());
	const AudioEngineProperties properties = factory.createProperties(table);
	return properties.threadsTimeoutMs < 0 ? 1 : 0;
}
