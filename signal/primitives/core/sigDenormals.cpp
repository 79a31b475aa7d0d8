// The denormals-are-zero switch of the calling thread's SSE/AVX units.
#include <xmmintrin.h>

#include <cstdint>

#include "signal/primitives/core/sigCpu.h"
#include "signal/primitives/sigPrimitives.h"

namespace
{

constexpr uint32_t mxcsrDenormalsAreZero = 0x40;
constexpr uint32_t mxcsrFlushToZero = 0x8000;

bool processorHasSse()
{
	uint32_t r[4];
	sigCpuid(r, 1, 0);
	return (r[3] >> 25) & 1u;
}

sigStatus switchMxcsrBits(uint32_t bits, int32_t enable)
{
	if (!processorHasSse() || !sigIsDenormalsAreZeroSupported())
		return sigErrCpuLacksFeature;
	const uint32_t mxcsr = _mm_getcsr();
	_mm_setcsr(enable ? (mxcsr | bits) : (mxcsr & ~bits));
	return sigOk;
}

} // namespace

int32_t sigIsDenormalsAreZeroSupported()
{
	alignas(16) uint8_t area[512] = {};
	asm volatile("fxsave %0" : "+m"(area));
	uint32_t mxcsrMask;
	__builtin_memcpy(&mxcsrMask, area + 28, sizeof mxcsrMask);
	// A zero mask stands for the processor's default mask, which has no DAZ bit.
	return (mxcsrMask & mxcsrDenormalsAreZero) ? 1 : 0;
}

sigStatus sigSetDenormalsAreZero(int32_t enable)
{
	return switchMxcsrBits(mxcsrDenormalsAreZero, enable);
}

// The mode belongs to one thread, so every thread that runs the primitives (engine and
// worker threads) calls this once at its start; flush-to-zero keeps results out of the
// slow denormal range as well as inputs.
sigStatus sigSetThreadDenormalsFlushToZero(int32_t enable)
{
	return switchMxcsrBits(mxcsrDenormalsAreZero | mxcsrFlushToZero, enable);
}
