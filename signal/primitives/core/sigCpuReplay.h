// Test seams of the processor detection: replayed cpuid/xgetbv answers and a forced build.
#pragma once

#include <cstdint>

struct sigCpuReplay
{
	void (*cpuid)(uint32_t record[4], int32_t leaf, int32_t subLeaf);
	uint64_t (*xgetbv)();
	// Stands in for the AVX-512 mask-register instruction, which a replayed processor may lack.
	void (*maskInstruction)();
};

// Routes every cpuid and xgetbv through the replay (null: the real processor again) and
// forgets the detection and cache-size caches, so the next query sees the new answers.
void sigReplayCpuForTesting(const sigCpuReplay* replay);

// Stores a build index (-1 to 3) directly, as if sigInit had chosen it.
void sigForceBuildForTesting(int32_t index);
