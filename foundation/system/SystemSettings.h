// Named numeric and text settings of the machine ("hw.logicalcpu_max", "hw.perflevel0.physicalcpu_max",
// "hw.optional.x86_64", "hw.machine"), answered from the system's own sources.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Morvellan::CPU {

class SystemSettings
{
public:
	// root: where the system's device tree is mounted ("/sys"); tests hand in a fixture.
	explicit SystemSettings(std::string root = "/sys");

	std::optional<int64_t> readInt64(const std::string& name) const;
	std::optional<std::string> readString(const std::string& name) const;

private:
	std::string root;
};

// Non-zero setting, or the default when it cannot be read.
bool sysctlBool(const std::string& name, bool defaultValue);
int64_t sysctlInt64(const std::string& name, int64_t defaultValue);
std::string sysctlString(const std::string& name, const std::string& defaultValue);

} // namespace Morvellan::CPU
