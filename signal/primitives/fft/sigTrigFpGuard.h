// Floating-point environment of one sine/cosine call: round to nearest, no traps, subnormals
// honoured, and the caller's x87 control word and SSE control register handed back on return.
#pragma once

#include <cstdint>
#include <xmmintrin.h>

namespace SIG_NS
{
class sigTrigFpGuard
{
public:
	sigTrigFpGuard()
	{
		uint16_t cw;
		__asm__ volatile("fnstcw %0" : "=m"(cw));
		if ((cw & kX87AllMasked) != kX87AllMasked)
		{
			x87Word_ = cw;
			x87Changed_ = true;
			uint16_t masked = static_cast<uint16_t>(cw | kX87AllMasked);
			__asm__ volatile("fnclex\n\tfldcw %0" : : "m"(masked));
		}
		csr_ = _mm_getcsr();
		if ((csr_ & ~kSseFlags) != kSseDefault)
		{
			sseChanged_ = true;
			_mm_setcsr(kSseDefault | (csr_ & kSseFlags));
		}
	}

	~sigTrigFpGuard()
	{
		__asm__ volatile("fnclex");
		if (x87Changed_)
			__asm__ volatile("fldcw %0" : : "m"(x87Word_));
		if (sseChanged_)
		{
			_mm_setcsr(csr_);
			return;
		}
		// Invalid, denormal, divide-by-zero, overflow and underflow are artefacts of lanes the
		// kernel threw away (an infinite argument, the fast path of an out-of-range lane);
		// inexact stays as the arithmetic left it.
		uint32_t now = _mm_getcsr();
		if (now & kSseErrorFlags)
			_mm_setcsr(now & ~kSseErrorFlags);
	}

	sigTrigFpGuard(const sigTrigFpGuard&) = delete;
	sigTrigFpGuard& operator=(const sigTrigFpGuard&) = delete;

private:
	static constexpr uint16_t kX87AllMasked = 0x3F;
	static constexpr uint32_t kSseFlags = 0x3F;
	static constexpr uint32_t kSseErrorFlags = 0x1F;
	static constexpr uint32_t kSseDefault = 0x1F80;

	uint32_t csr_ = 0;
	uint16_t x87Word_ = 0;
	bool x87Changed_ = false;
	bool sseChanged_ = false;
};
} // namespace SIG_NS
