// The machine's settings on Linux: processor counts from the sysfs topology (physical processors are the
// distinct package and core pairs; the hybrid performance levels are the "cpu_core" and "cpu_atom" devices),
// the architecture from the build and the machine name from uname.
#include "foundation/system/SystemSettings.h"

#include <fstream>
#include <set>
#include <sstream>
#include <sys/utsname.h>
#include <utility>
#include <vector>

namespace Morvellan::CPU {

namespace {

std::optional<std::string> readFirstLine(const std::string& path)
{
	std::ifstream in(path);
	std::string line;
	if (!in || !std::getline(in, line))
		return std::nullopt;
	return line;
}

// "0-3,8,10-11" into processor numbers; nullopt for malformed text.
std::optional<std::vector<int>> parseCpuList(const std::string& text)
{
	std::vector<int> cpus;
	std::stringstream ranges(text);
	std::string range;
	while (std::getline(ranges, range, ','))
	{
		if (range.empty() || range == "\n")
			continue;
		try
		{
			size_t dash = range.find('-');
			int first = std::stoi(range.substr(0, dash));
			int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
			if (first < 0 || last < first || last - first > 65536)
				return std::nullopt;
			for (int cpu = first; cpu <= last; ++cpu)
				cpus.push_back(cpu);
		}
		catch (const std::exception&)
		{
			return std::nullopt;
		}
	}
	return cpus;
}

std::optional<std::vector<int>> cpusOf(const std::string& root, const std::string& level)
{
	std::string file = level == "all" ? root + "/devices/system/cpu/present"
	                   : level == "0" ? root + "/devices/cpu_core/cpus"
	                                  : root + "/devices/cpu_atom/cpus";
	std::optional<std::string> text = readFirstLine(file);
	if (!text)
		return std::nullopt;
	std::optional<std::vector<int>> cpus = parseCpuList(*text);
	if (!cpus || cpus->empty())
		return std::nullopt;
	return cpus;
}

// Distinct (package, core) pairs; a processor without readable topology counts as a core of its own.
std::optional<int64_t> physicalCount(const std::string& root, const std::vector<int>& cpus)
{
	std::set<std::pair<std::string, std::string>> cores;
	for (int cpu : cpus)
	{
		const std::string base = root + "/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
		std::optional<std::string> package = readFirstLine(base + "physical_package_id");
		std::optional<std::string> core = readFirstLine(base + "core_id");
		if (!package || !core)
			cores.insert({"cpu", std::to_string(cpu)});
		else
			cores.insert({*package, *core});
	}
	return static_cast<int64_t>(cores.size());
}

} // namespace

SystemSettings::SystemSettings(std::string root) : root(std::move(root)) {}

std::optional<int64_t> SystemSettings::readInt64(const std::string& name) const
{
	if (name == "hw.optional.arm64")
	{
#if defined(__aarch64__)
		return 1;
#else
		return std::nullopt;
#endif
	}
	if (name == "hw.optional.x86_64")
	{
#if defined(__x86_64__)
		return 1;
#else
		return std::nullopt;
#endif
	}
	std::string level;
	std::string what;
	if (name == "hw.logicalcpu_max" || name == "hw.physicalcpu_max")
	{
		level = "all";
		what = name.substr(3);
	}
	else if (name.rfind("hw.perflevel", 0) == 0 && name.size() > 14 && name[13] == '.')
	{
		level = name.substr(12, 1);
		what = name.substr(14);
		if (level != "0" && level != "1")
			return std::nullopt;
	}
	else
		return std::nullopt;
	std::optional<std::vector<int>> cpus = cpusOf(root, level);
	if (!cpus)
		return std::nullopt;
	if (what == "logicalcpu_max")
		return static_cast<int64_t>(cpus->size());
	if (what == "physicalcpu_max")
		return physicalCount(root, *cpus);
	return std::nullopt;
}

std::optional<std::string> SystemSettings::readString(const std::string& name) const
{
	if (name == "hw.machine")
	{
		struct utsname names;
		if (uname(&names) != 0)
			return std::nullopt;
		return std::string(names.machine);
	}
	return std::nullopt;
}

bool sysctlBool(const std::string& name, bool defaultValue)
{
	std::optional<int64_t> value = SystemSettings().readInt64(name);
	return value ? *value != 0 : defaultValue;
}

int64_t sysctlInt64(const std::string& name, int64_t defaultValue)
{
	return SystemSettings().readInt64(name).value_or(defaultValue);
}

std::string sysctlString(const std::string& name, const std::string& defaultValue)
{
	return SystemSettings().readString(name).value_or(defaultValue);
}

} // namespace Morvellan::CPU
