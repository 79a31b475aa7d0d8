// Processor detection, build selection and library initialisation, and the processor's
// largest data cache.
#pragma once

#include <cstdint>

#include "signal/primitives/core/sigStatus.h"

// Bits of the condensed feature mask (sigCpuFeatures).
enum : uint64_t
{
	sigCpuMmx = 1ull << 0,
	sigCpuSse = 1ull << 1,
	sigCpuSse2 = 1ull << 2,
	sigCpuSse3 = 1ull << 3,
	sigCpuSsse3 = 1ull << 4,
	sigCpuMovbe = 1ull << 5,
	sigCpuSse41 = 1ull << 6,
	sigCpuSse42 = 1ull << 7,
	sigCpuAvx = 1ull << 8,
	sigCpuAvxState = 1ull << 9,
	sigCpuAes = 1ull << 10,
	sigCpuPclmulqdq = 1ull << 11,
	sigCpuRdrand = 1ull << 13,
	sigCpuF16c = 1ull << 14,
	sigCpuAvx2Group = 1ull << 15,
	sigCpuAdx = 1ull << 16,
	sigCpuRdseed = 1ull << 17,
	sigCpuPrefetchw = 1ull << 18,
	sigCpuSha = 1ull << 19,
	sigCpuAvx512F = 1ull << 20,
	sigCpuAvx512CD = 1ull << 21,
	sigCpuAvx512ER = 1ull << 22,
	sigCpuAvx512PF = 1ull << 23,
	sigCpuAvx512BW = 1ull << 24,
	sigCpuAvx512DQ = 1ull << 25,
	sigCpuAvx512VL = 1ull << 26,
	sigCpuAvx512Vbmi = 1ull << 27,
	sigCpuMpx = 1ull << 28,
	sigCpuAvx512_4Fmaps = 1ull << 29,
	sigCpuAvx512_4Vnniw = 1ull << 30,
	sigCpuFamilyB1 = 1ull << 31,
	sigCpuAvx512Ifma = 1ull << 32,
	sigCpuAvx512State = 1ull << 33,
	sigCpuAvx512Vpopcntdq = 1ull << 34,
	sigCpuAvx512Bitalg = 1ull << 35,
	sigCpuAvx512Fp16 = 1ull << 36
};

// Executes cpuid for leaf and sub-leaf; record receives EAX, EBX, ECX, EDX in this order.
void sigCpuid(uint32_t record[4], int32_t leaf, int32_t subLeaf);
// XCR0, the operating system's register-state mask; only valid to ask when leaf 1 reports OSXSAVE.
uint64_t sigReadXcr0();
// 1 when the vendor of leaf 0 is GenuineIntel, else 0.
int32_t sigIsIntelCpu();
// Stores the feature mask of this processor (detected once, then cached) and returns 1.
int32_t sigDetectCpuFeatures(uint64_t* mask);
// Selects the build for a requested mask, validated against the detected one.
sigStatus sigSelectBuild(uint64_t mask, int32_t* index);
// The selection rule itself, for a request and the mask it is validated against.
sigStatus sigSelectBuildForMask(uint64_t request, uint64_t detected, int32_t* index);
// Detects, selects and stores sigBuildIndex; 20 replaces the selection status off Intel.
sigStatus sigInit();
// Size in bytes of the largest data or unified cache; asks the processor once.
sigStatus sigGetLargestCacheSize(int32_t* size);
// The largest cache of 512 KiB or more named by the leaf-2 descriptors (the large double fill
// uses it); 0 when the processor names none. A replayed processor is asked anew on every call;
// the real one's answer, which cannot change, is kept from the first call: under a hypervisor
// each cpuid leaves the virtual machine and costs thousands of cycles, as much as filling
// megabytes.
int64_t sigLeaf2LargeCacheSize();
// True while a replayed processor answers sigCpuid (tests).
bool sigCpuIsReplayed();
