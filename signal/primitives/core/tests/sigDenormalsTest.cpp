// The denormals-are-zero switch changes MXCSR bit 6 of the calling thread and nothing else.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <thread>

#include "signal/primitives/sigPrimitives.h"
#include "signal/primitives/tests/sigFakeCpu.h"

namespace
{

class MxcsrKeeper
{
public:
	MxcsrKeeper() : saved(_mm_getcsr()) {}
	~MxcsrKeeper() { _mm_setcsr(saved); }

private:
	unsigned saved;
};

} // namespace

TEST(sigDenormalsTest, SwitchFlipsOnlyBit6)
{
	MxcsrKeeper keep;
	ASSERT_EQ(sigIsDenormalsAreZeroSupported(), 1);
	// Round toward zero, a masked exception unmasked and a sticky flag: all must survive.
	const unsigned start = (_mm_getcsr() & ~0x40u & ~0x6000u) | 0x6000u | 0x0001u;
	_mm_setcsr(start & ~0x0200u);
	const unsigned before = _mm_getcsr();

	EXPECT_EQ(sigSetDenormalsAreZero(1), sigOk);
	EXPECT_EQ(_mm_getcsr(), before | 0x40u);
	EXPECT_EQ(sigSetDenormalsAreZero(7), sigOk);
	EXPECT_EQ(_mm_getcsr(), before | 0x40u);
	EXPECT_EQ(sigSetDenormalsAreZero(0), sigOk);
	EXPECT_EQ(_mm_getcsr(), before);
}

TEST(sigDenormalsTest, ThreadSwitchSetsDenormalsAreZeroAndFlushToZeroOfItsThreadOnly)
{
	MxcsrKeeper keep;
	_mm_setcsr(_mm_getcsr() & ~0x8040u);
	const unsigned before = _mm_getcsr();
	unsigned inThread = 0;
	std::thread worker([&inThread] {
		EXPECT_EQ(sigSetThreadDenormalsFlushToZero(1), sigOk);
		inThread = _mm_getcsr();
	});
	worker.join();
	EXPECT_EQ(inThread & 0x8040u, 0x8040u);
	EXPECT_EQ(_mm_getcsr(), before);

	EXPECT_EQ(sigSetThreadDenormalsFlushToZero(1), sigOk);
	EXPECT_EQ(_mm_getcsr(), before | 0x8040u);
	EXPECT_EQ(sigSetThreadDenormalsFlushToZero(0), sigOk);
	EXPECT_EQ(_mm_getcsr(), before);
}

TEST(sigDenormalsTest, ProcessorWithoutSseIsRefusedAndMxcsrKept)
{
	MxcsrKeeper keep;
	sigFakeCpu cpu;
	cpu.at(1) = {0, 0, 0, 1u << 26};
	cpu.install();
	const unsigned before = _mm_getcsr();
	EXPECT_EQ(sigSetDenormalsAreZero(1), sigErrCpuLacksFeature);
	EXPECT_EQ(sigSetThreadDenormalsFlushToZero(1), sigErrCpuLacksFeature);
	EXPECT_EQ(_mm_getcsr(), before);
}
