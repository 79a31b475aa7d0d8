// A replayed processor for tests: cpuid answers per leaf and sub-leaf, an XCR0 value, and
// counters of what the detection asked.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "signal/primitives/core/sigCpuReplay.h"

class sigFakeCpu
{
public:
	struct Answer
	{
		uint32_t eax, ebx, ecx, edx;
	};

	sigFakeCpu() { vendor("GenuineIntel", 0xd); }
	~sigFakeCpu() { uninstall(); }

	void vendor(const char* name, uint32_t highestLeaf)
	{
		Answer a{highestLeaf, 0, 0, 0};
		std::memcpy(&a.ebx, name, 4);
		std::memcpy(&a.edx, name + 4, 4);
		std::memcpy(&a.ecx, name + 8, 4);
		answers[{0, 0}] = a;
	}
	void answer(uint32_t leaf, uint32_t subLeaf, Answer a) { answers[{leaf, subLeaf}] = a; }
	Answer& at(uint32_t leaf, uint32_t subLeaf = 0) { return answers[{leaf, subLeaf}]; }

	uint64_t xcr0 = 0;
	int cpuidCalls = 0;
	int xgetbvCalls = 0;
	int maskInstructions = 0;
	std::map<uint32_t, int> leafCalls;

	void install()
	{
		current = this;
		sigReplayCpuForTesting(&replay);
	}
	void uninstall()
	{
		if (current == this)
		{
			sigReplayCpuForTesting(nullptr);
			current = nullptr;
		}
	}

private:
	std::map<std::pair<uint32_t, uint32_t>, Answer> answers;

	static inline sigFakeCpu* current = nullptr;

	static void cpuid(uint32_t record[4], int32_t leaf, int32_t subLeaf)
	{
		++current->cpuidCalls;
		++current->leafCalls[static_cast<uint32_t>(leaf)];
		Answer a{0, 0, 0, 0};
		auto it = current->answers.find({static_cast<uint32_t>(leaf), static_cast<uint32_t>(subLeaf)});
		if (it != current->answers.end())
			a = it->second;
		record[0] = a.eax, record[1] = a.ebx, record[2] = a.ecx, record[3] = a.edx;
	}
	static uint64_t xgetbv()
	{
		++current->xgetbvCalls;
		return current->xcr0;
	}
	static void maskInstruction() { ++current->maskInstructions; }

	static inline const sigCpuReplay replay{&sigFakeCpu::cpuid, &sigFakeCpu::xgetbv, &sigFakeCpu::maskInstruction};
};
