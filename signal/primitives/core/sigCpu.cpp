// Processor detection from the cpuid bit table, build selection and library initialisation.
#include "signal/primitives/core/sigCpu.h"

#include <atomic>
#include <cstring>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigCpuReplay.h"
#include "signal/primitives/core/sigCpuState.h"

std::atomic<int32_t> sigBuildIndex{-1};

namespace
{

std::atomic<const sigCpuReplay*> replayedCpu{nullptr};

// Published mask first, flag second (release); read flag first (acquire).
std::atomic<uint64_t> detectedMask{0};
std::atomic<int32_t> detectedValid{0};

inline bool bit(uint32_t word, int n)
{
	return (word >> n) & 1u;
}

void runMaskInstruction()
{
	if (const sigCpuReplay* replay = replayedCpu.load(std::memory_order_acquire))
	{
		if (replay->maskInstruction)
			replay->maskInstruction();
		return;
	}
	// Reads mask register k0; only reached when XCR0 shows the AVX-512 state enabled.
	asm volatile("kmovw %%k0, %%eax" ::: "eax");
}

constexpr uint64_t bitsRange(int first, int last)
{
	uint64_t m = 0;
	for (int b = first; b <= last; ++b)
		m |= 1ull << b;
	return m;
}

} // namespace

void sigCpuid(uint32_t record[4], int32_t leaf, int32_t subLeaf)
{
	if (const sigCpuReplay* replay = replayedCpu.load(std::memory_order_acquire))
	{
		replay->cpuid(record, leaf, subLeaf);
		return;
	}
	uint32_t a, b, c, d;
	asm volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(leaf), "c"(subLeaf));
	record[0] = a;
	record[1] = b;
	record[2] = c;
	record[3] = d;
}

bool sigCpuIsReplayed()
{
	return replayedCpu.load(std::memory_order_acquire) != nullptr;
}

uint64_t sigReadXcr0()
{
	if (const sigCpuReplay* replay = replayedCpu.load(std::memory_order_acquire))
		return replay->xgetbv();
	uint32_t lo, hi;
	asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
	return (static_cast<uint64_t>(hi) << 32) | lo;
}

int32_t sigIsIntelCpu()
{
	uint32_t r[4];
	sigCpuid(r, 0, 0);
	char vendor[12];
	std::memcpy(vendor, &r[1], 4);
	std::memcpy(vendor + 4, &r[3], 4);
	std::memcpy(vendor + 8, &r[2], 4);
	return std::memcmp(vendor, "GenuineIntel", 12) == 0 ? 1 : 0;
}

int32_t sigDetectCpuFeatures(uint64_t* mask)
{
	if (detectedValid.load(std::memory_order_acquire))
	{
		*mask = detectedMask.load(std::memory_order_relaxed);
		return 1;
	}

	uint32_t r0[4], rx[4], r1[4];
	sigCpuid(r0, 0, 0);
	sigCpuid(rx, static_cast<int32_t>(0x80000000u), 0);
	sigCpuid(r1, 1, 0);
	const uint32_t highestLeaf = r0[0];
	const uint32_t highestExtended = rx[0];
	const uint32_t ecx1 = r1[2], edx1 = r1[3];

	uint64_t m = 0;
	auto set = [&m](bool on, uint64_t feature) {
		if (on)
			m |= feature;
	};
	set(bit(edx1, 23), sigCpuMmx);
	set(bit(edx1, 25), sigCpuSse);
	set(bit(edx1, 26), sigCpuSse2);
	set(bit(ecx1, 0), sigCpuSse3);
	set(bit(ecx1, 9), sigCpuSsse3);
	set(bit(ecx1, 22), sigCpuMovbe);
	set(bit(ecx1, 19), sigCpuSse41);
	set(bit(ecx1, 20), sigCpuSse42);
	set(bit(ecx1, 28), sigCpuAvx);
	set(bit(ecx1, 25), sigCpuAes);
	set(bit(ecx1, 1), sigCpuPclmulqdq);
	set(bit(ecx1, 30), sigCpuRdrand);
	set(bit(ecx1, 29), sigCpuF16c);

	// xgetbv faults unless the operating system has set OSXSAVE, so XCR0 is asked only then,
	// and at most once.
	const bool osxsave = bit(ecx1, 27);
	bool haveXcr0 = false;
	uint64_t xcr0 = 0;
	auto readXcr0 = [&]() {
		if (!haveXcr0)
		{
			xcr0 = sigReadXcr0();
			haveXcr0 = true;
		}
		return xcr0;
	};
	set(osxsave && bit(ecx1, 28) && (readXcr0() & 0x6) == 0x6, sigCpuAvxState);

	if (highestLeaf >= 7)
	{
		uint32_t r7[4];
		sigCpuid(r7, 7, 0);
		const uint32_t ebx7 = r7[1], ecx7 = r7[2], edx7 = r7[3];
		set(bit(ebx7, 19), sigCpuAdx);
		set(bit(ebx7, 18), sigCpuRdseed);
		set(bit(ebx7, 29), sigCpuSha);

		const bool avx512f = bit(ebx7, 16);
		const bool avx512State = osxsave && (readXcr0() & 0xE0) == 0xE0;
		// The mask-register instruction faults where the state is not enabled, so it runs
		// only when XCR0 shows the opmask and upper-register state.
		if (avx512f && avx512State)
			runMaskInstruction();
		set(avx512State, sigCpuAvx512State);
		set(avx512f, sigCpuAvx512F);

		set(bit(ebx7, 28), sigCpuAvx512CD);
		set(bit(ebx7, 27), sigCpuAvx512ER);
		set(bit(ebx7, 26), sigCpuAvx512PF);
		set(bit(ebx7, 30), sigCpuAvx512BW);
		set(bit(ebx7, 17), sigCpuAvx512DQ);
		set(bit(ebx7, 31), sigCpuAvx512VL);
		set(bit(ecx7, 1), sigCpuAvx512Vbmi);
		set(bit(ebx7, 14), sigCpuMpx);
		set(bit(edx7, 3), sigCpuAvx512_4Fmaps);
		set(bit(edx7, 2), sigCpuAvx512_4Vnniw);
		set(bit(ebx7, 21), sigCpuAvx512Ifma);
		set(bit(ecx7, 14), sigCpuAvx512Vpopcntdq);
		set(bit(ecx7, 12), sigCpuAvx512Bitalg);
		set(bit(edx7, 23), sigCpuAvx512Fp16);
		set(bit(ecx1, 12) && bit(ebx7, 5) && bit(ebx7, 3) && bit(ebx7, 8), sigCpuAvx2Group);
	}

	if (highestExtended >= 0x80000001u)
	{
		uint32_t re[4];
		sigCpuid(re, static_cast<int32_t>(0x80000001u), 0);
		set(bit(re[2], 8), sigCpuPrefetchw);
	}

	set(((r1[0] >> 4) & 0xFF) == 0xB1, sigCpuFamilyB1);

	detectedMask.store(m, std::memory_order_relaxed);
	detectedValid.store(1, std::memory_order_release);
	*mask = m;
	return 1;
}

sigStatus sigSelectBuildForMask(uint64_t request, uint64_t detected, int32_t* index)
{
	if (!index)
		return sigErrNullPointer;

	sigStatus validation = sigOk;
	if ((request & (sigCpuAvx | sigCpuAvx2Group)) && !(detected & sigCpuAvxState))
	{
		request &= ~(sigCpuAvx | sigCpuAvx2Group);
		validation = sigWarnFeaturesDropped;
	}
	constexpr uint64_t avx512Dependent =
		bitsRange(20, 27) | sigCpuAvx512_4Fmaps | sigCpuAvx512_4Vnniw | sigCpuAvx512Vpopcntdq | sigCpuAvx512Bitalg;
	if ((request & avx512Dependent) && !(detected & sigCpuAvx512State))
	{
		request &= ~avx512Dependent;
		validation = sigWarnFeaturesDropped;
	}
	if (request & ~detected)
		validation = sigWarnFeaturesDropped;

	constexpr uint64_t sseBase = bitsRange(0, 4) | sigCpuSse41;
	constexpr uint64_t avxLevel = sseBase | sigCpuSse42 | sigCpuAvx;
	constexpr uint64_t avx512Core = sigCpuAvx512F | sigCpuAvx512CD | sigCpuAvx512BW | sigCpuAvx512DQ | sigCpuAvx512VL;
	constexpr uint64_t avx512First = bitsRange(20, 23);

	struct Row
	{
		uint64_t condition;
		int32_t index;
		uint64_t implied;
	};
	static constexpr Row rows[] = {
		{avx512Core, 3, avxLevel | sigCpuAvx2Group | avx512Core},
		{avx512First, 2, avxLevel | sigCpuAvx2Group | avx512First},
		{sigCpuAvx2Group, 2, avxLevel | sigCpuAvx2Group},
		{sigCpuAvx, 1, avxLevel},
		{sigCpuSse42, 0, sseBase | sigCpuSse42},
		{sigCpuSse41, 0, sseBase},
		{sigCpuMovbe, 0, bitsRange(0, 5)},
		{sigCpuSsse3, 0, bitsRange(0, 4)},
		{sigCpuSse3, 0, bitsRange(0, 3)},
		{sigCpuSse2, 0, bitsRange(0, 2)},
	};

	int32_t selected = 0;
	sigStatus status = sigWarnCpuNotSupported;
	for (const Row& row : rows)
	{
		if ((request & row.condition) == row.condition)
		{
			selected = row.index;
			status = (request & row.implied) == row.implied ? sigOk : sigWarnIncompleteFeatureSet;
			break;
		}
	}
	if (validation != sigOk)
		status = validation;
	*index = selected;
	return status;
}

sigStatus sigSelectBuild(uint64_t mask, int32_t* index)
{
	uint64_t detected = 0;
	sigDetectCpuFeatures(&detected);
	return sigSelectBuildForMask(mask, detected, index);
}

sigStatus sigInit()
{
	uint64_t mask = 0;
	sigDetectCpuFeatures(&mask);
	int32_t index = 0;
	const sigStatus status = sigSelectBuild(mask, &index);
	sigBuildIndex.store(index, std::memory_order_relaxed);
	return sigIsIntelCpu() ? status : sigWarnNotIntel;
}

void sigReplayCpuForTesting(const sigCpuReplay* replay)
{
	replayedCpu.store(replay, std::memory_order_release);
	detectedValid.store(0, std::memory_order_release);
	detectedMask.store(0, std::memory_order_relaxed);
	sigForgetCacheSize();
}

void sigForceBuildForTesting(int32_t index)
{
	sigBuildIndex.store(index, std::memory_order_relaxed);
}
