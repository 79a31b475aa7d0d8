// Registry lookups against a plain ordered map, and process-clock reads against clock_gettime.
#include "foundation/core/ComponentRegistry.h"
#include "foundation/system/ProcessClock.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::vector<std::string>& names()
{
	static const std::vector<std::string> list = [] {
		std::vector<std::string> made;
		for (int i = 0; i < 200; ++i)
		{
			std::string name("Area");
			name += std::to_string(i % 17);
			name += "::IService";
			name += std::to_string(i);
			made.push_back(std::move(name));
		}
		return made;
	}();
	return list;
}

void RegistryFind(benchmark::State& state)
{
	Morvellan::Core::ComponentRegistry registry;
	static int object = 0;
	for (const std::string& name : names())
		registry.add(Morvellan::Core::AnyData(name.c_str(), &object, nullptr));
	size_t i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(registry.find(names()[i]));
		i = (i + 7) % names().size();
	}
}
BENCHMARK(RegistryFind);

void MapFind(benchmark::State& state)
{
	std::map<std::string_view, void*> map;
	static int object = 0;
	for (const std::string& name : names())
		map.emplace(name, &object);
	size_t i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(map.find(names()[i]));
		i = (i + 7) % names().size();
	}
}
BENCHMARK(MapFind);

void ProcessClockRead(benchmark::State& state)
{
	Morvellan::Time::useSystemProcessClock();
	for (auto _ : state)
		benchmark::DoNotOptimize(Morvellan::Time::getNanoseconds());
}
BENCHMARK(ProcessClockRead);

void ClockGettime(benchmark::State& state)
{
	for (auto _ : state)
	{
		timespec t{};
		clock_gettime(CLOCK_MONOTONIC, &t);
		benchmark::DoNotOptimize(t);
	}
}
BENCHMARK(ClockGettime);

} // namespace

BENCHMARK_MAIN();
