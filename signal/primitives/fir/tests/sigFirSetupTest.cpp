// FIR specs: size query and initialisation statuses in their fixed order, refused calls that write
// nothing, the FFT length and taps layouts chosen from the tap count, the direct-only spec that
// leaves the FFT regions alone, and sizes that would leave the int32 range.
#include "signal/primitives/fir/tests/sigFirTestSupport.h"
#include "signal/primitives/tests/sigEachBuild.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

class SigFirSetup : public sigEachBuildTest
{
};

TEST_P(SigFirSetup, SizeQueryRefusesInItsOrderAndStoresNothing)
{
	struct Case
	{
		int taps, type;
		bool nullSpec, nullBuf;
		sigStatus expected;
	};
	const Case cases[] = {
	    {0, 15, false, false, sigErrBadLength}, {-3, 13, true, true, sigErrBadLength},
	    {5, 15, false, false, sigErrBadTypeCode}, {5, 12, true, false, sigErrBadTypeCode},
	    {5, 13, true, false, sigErrNullPointer}, {5, 19, false, true, sigErrNullPointer},
	    // Sizes past INT32_MAX are refused rather than wrapped.
	    {1 << 26, 13, false, false, sigErrBadLength}, {INT_MAX, 19, false, false, sigErrBadLength},
	    {1 << 25, 20, false, false, sigErrBadLength},
	};
	for (const Case& c : cases)
	{
		int spec = -77, buf = -77;
		EXPECT_EQ(sigFirGetBufferSizes(c.taps, c.type, c.nullSpec ? nullptr : &spec, c.nullBuf ? nullptr : &buf),
		          c.expected)
		    << c.taps << " taps, type " << c.type;
		EXPECT_EQ(spec, -77);
		EXPECT_EQ(buf, -77);
	}
	for (int type : {13, 14, 19, 20})
	{
		int spec = 0, buf = 0;
		EXPECT_EQ(sigFirGetBufferSizes(1 << 20, type, &spec, &buf), sigOk) << type;
		EXPECT_GT(spec, 32 << 20);
		EXPECT_GT(buf, 8 << 20);
	}
}

TEST_P(SigFirSetup, InitRefusesInItsOrderAndWritesNothing)
{
	const std::vector<float> hf = firRandom<float>(40, 1);
	const std::vector<double> hd = firRandom<double>(40, 2);
	int specSize = 0, bufSize = 0;
	ASSERT_EQ(sigFirGetBufferSizes(40, SigDataF64, &specSize, &bufSize), sigOk);
	std::vector<uint8_t> block(size_t(specSize), 0xA5);
	const std::vector<uint8_t> untouched = block;
	struct Case
	{
		int taps, algorithm;
		bool nullTaps, nullSpec;
		sigStatus expected;
	};
	const Case cases[] = {
	    {0, 3, true, true, sigErrBadLength},   {40, 3, true, false, sigErrNullPointer},
	    {40, 3, false, true, sigErrNullPointer}, {40, 3, false, false, sigErrBadFirAlgorithm},
	    {40, -1, false, false, sigErrBadFirAlgorithm}, {1 << 26, 1, false, false, sigErrBadLength},
	};
	for (const Case& c : cases)
	{
		uint8_t* mem = c.nullSpec ? nullptr : block.data();
		EXPECT_EQ(sigFirInitF32(c.nullTaps ? nullptr : hf.data(), c.taps, c.algorithm, mem), c.expected);
		EXPECT_EQ(sigFirInitF64(c.nullTaps ? nullptr : hd.data(), c.taps, c.algorithm, mem), c.expected);
		EXPECT_EQ(block, untouched);
	}
}

TEST_P(SigFirSetup, FftLengthAndTapsLayoutFollowTheTapCount)
{
	struct Case
	{
		int taps, fftLen, floatLayout, doubleLayout;
	};
	const Case cases[] = {{1, 4, 0, 0},    {2, 8, 0, 0},    {3, 8, 0, 0},     {8, 32, 0, 0},
	                      {9, 32, 0, 1},   {31, 64, 0, 1},  {32, 128, 1, 1},  {62, 128, 1, 1},
	                      {63, 128, 1, 1}, {64, 256, 1, 1}, {512, 2048, 1, 1}};
	for (const Case& c : cases)
	{
		FirTestSpec<float> f(firRandom<float>(size_t(c.taps), 1), FirAlgAuto);
		FirTestSpec<double> d(firRandom<double>(size_t(c.taps), 1), FirAlgFft);
		ASSERT_EQ(f.status, sigOk);
		ASSERT_EQ(d.status, sigOk);
		EXPECT_EQ(f.header()->fftLen, c.fftLen) << c.taps;
		EXPECT_EQ(d.header()->fftLen, c.fftLen) << c.taps;
		EXPECT_EQ(f.header()->directLayout, c.floatLayout) << c.taps;
		EXPECT_EQ(d.header()->directLayout, c.doubleLayout) << c.taps;
		EXPECT_EQ(f.header()->tapsLen, c.taps);
		EXPECT_EQ(reinterpret_cast<const uint8_t*>(f.header()->directTaps),
		          reinterpret_cast<const uint8_t*>(f.header()) + kFirHeaderBytes);
	}
}

TEST_P(SigFirSetup, DirectOnlySpecWritesHeaderAndTapsTableOnly)
{
	for (int taps : {7, 31, 32, 100})
	{
		int specSize = 0, bufSize = 0;
		ASSERT_EQ(sigFirGetBufferSizes(taps, SigDataF32, &specSize, &bufSize), sigOk);
		std::vector<uint8_t> block(size_t(specSize) + 64, 0xA5);
		const std::vector<float> h = firRandom<float>(size_t(taps), 9);
		ASSERT_EQ(sigFirInitF32(h.data(), taps, FirAlgDirect, block.data()), sigOk);
		const uint8_t* base = firAlignUp64(block.data());
		const size_t used = size_t(base - block.data()) + kFirHeaderBytes + size_t(32 * ((taps + 16) & ~7));
		for (size_t i = 0; i < block.size(); ++i)
		{
			if (i < size_t(base - block.data()) || i >= used)
			{
				ASSERT_EQ(block[i], 0xA5) << "byte " << i << " of a " << taps << "-tap spec";
			}
		}
		EXPECT_EQ(reinterpret_cast<const FirSpecF32*>(base)->algorithm, FirAlgDirect);
	}
}

TEST_P(SigFirSetup, FilteringRefusesBlocksThatAreNotItsOwnSpec)
{
	const std::vector<float> x = firRandom<float>(64, 5);
	std::vector<float> y(64, 7.0f);
	std::vector<double> xd(64, 1.0), yd(64, 7.0);
	FirTestSpec<float> f(firRandom<float>(40, 1), FirAlgAuto);
	ASSERT_EQ(f.status, sigOk);

	// Check order: null pointers, then the length, then the filter spec's identity.
	EXPECT_EQ(sigFirFilterF32(x.data(), y.data(), 64, nullptr, nullptr, nullptr, f.buffer.data()), sigErrNullPointer);
	EXPECT_EQ(sigFirFilterF32(x.data(), y.data(), 64, f.memory, nullptr, nullptr, nullptr), sigErrNullPointer);
	EXPECT_EQ(sigFirFilterF32(nullptr, y.data(), 0, f.memory, nullptr, nullptr, f.buffer.data()), sigErrNullPointer);
	EXPECT_EQ(sigFirFilterF32(x.data(), y.data(), 0, f.memory, nullptr, nullptr, f.buffer.data()), sigErrBadLength);
	// A float spec handed to the double filter.
	EXPECT_EQ(sigFirFilterF64(xd.data(), yd.data(), 64, f.memory, nullptr, nullptr, f.buffer.data()),
	          sigErrBadStateId);
	// A block an initialisation refused, and one never initialised.
	std::vector<uint8_t> refused(f.store.size(), 0);
	EXPECT_EQ(sigFirInitF32(firRandom<float>(40, 1).data(), 40, 3, refused.data()), sigErrBadFirAlgorithm);
	EXPECT_EQ(sigFirFilterF32(x.data(), y.data(), 64, refused.data(), nullptr, nullptr, f.buffer.data()),
	          sigErrBadStateId);
	EXPECT_EQ(y, std::vector<float>(64, 7.0f));
	EXPECT_EQ(yd, std::vector<double>(64, 7.0));
}

TEST_P(SigFirSetup, FailedTransformIsNotReportedAsSuccess)
{
	FirTestSpec<float> f(firRandom<float>(40, 1), FirAlgFft);
	ASSERT_EQ(f.status, sigOk);
	// Spoil the FFT plan's identity inside an otherwise valid spec.
	FftRealSpecF32* plan = f.header()->fftSpec;
	plan->id = 0;
	const std::vector<float> x = firRandom<float>(300, 5);
	std::vector<float> y(300);
	EXPECT_EQ(sigFirFilterF32(x.data(), y.data(), 300, f.memory, nullptr, nullptr, f.buffer.data()), sigErrBadStateId);
	std::vector<float> inPlace = x;
	EXPECT_EQ(sigFirFilterF32(inPlace.data(), inPlace.data(), 300, f.memory, nullptr, nullptr, f.buffer.data()),
	          sigErrBadStateId);
}

SIG_INSTANTIATE_EACH_BUILD(SigFirSetup);

} // namespace
