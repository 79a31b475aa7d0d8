// Direct-form kernels of every build: float paths give the bits of the sequential sum, double paths
// give exact sums on integer data (every tap meets every output once), all builds agree, and
// nothing outside the input window or the output range is read or written.
#include "signal/primitives/fir/sigFir.h"
#include "signal/primitives/fir/tests/sigFirTestSupport.h"
#include "signal/primitives/tests/sigGuardedRegion.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

struct Kernels
{
	void (*broadcastF32)(const float*, const float*, float*, int, int);
	void (*staggeredF32)(const float*, const float*, float*, int, int, int);
	void (*directF64)(const double*, const double*, double*, int, int, int);
};

#define SIG_FIR_KERNELS(ns) Kernels{ns::firDirectBroadcastF32, ns::firDirectStaggeredF32, ns::firDirectF64}

const Kernels& kernels(int build)
{
	static const std::array<Kernels, 4> all = {SIG_FIR_KERNELS(sigBuild0), SIG_FIR_KERNELS(sigBuild1),
	                                           SIG_FIR_KERNELS(sigBuild2), SIG_FIR_KERNELS(sigBuild3)};
	return all[build];
}

std::vector<int> sampledCounts()
{
	std::vector<int> counts;
	for (int c = 1; c <= 40; ++c)
		counts.push_back(c);
	for (int c : {47, 48, 55, 63, 64, 65, 71, 80, 96, 99, 100})
		counts.push_back(c);
	return counts;
}

// The kernel input sits at the very end of a guarded region, so reading past x[count+n-2] faults;
// the output sits in a canary buffer at a chosen byte offset from a 64-byte boundary.
template <class T>
class KernelBench
{
public:
	KernelBench(int maxCount, int maxTaps) : input(sizeof(T) * size_t(maxCount + maxTaps) + 64), output(4096) {}

	// Places x (values xs, shifted `xShift` bytes back from the region's end) and y, runs `call`,
	// and returns y's values; fails the test when bytes around y changed.
	template <class Call>
	std::vector<T> run(const std::vector<T>& xs, int count, int yOffset, int xShift, Call call)
	{
		uint8_t* xBytes = input.end() - sizeof(T) * xs.size() - size_t(xShift);
		std::memcpy(xBytes, xs.data(), sizeof(T) * xs.size());
		output.fill();
		uint8_t* yBytes = output.begin() + 64 + yOffset;
		call(reinterpret_cast<const T*>(xBytes), reinterpret_cast<T*>(yBytes));
		EXPECT_TRUE(output.untouchedOutside(yBytes, sizeof(T) * size_t(count)))
		    << "count " << count << ", y offset " << yOffset;
		std::vector<T> y(static_cast<size_t>(count));
		std::memcpy(y.data(), yBytes, sizeof(T) * size_t(count));
		return y;
	}

private:
	sigGuardedRegion input, output;
};

class SigFirDirect : public ::testing::TestWithParam<int>
{
protected:
	void SetUp() override
	{
		(void)sigInit();
		if (GetParam() > sigBuildIndex.load())
			GTEST_SKIP() << "this processor cannot run build " << GetParam();
	}
	const Kernels& k() const { return kernels(GetParam()); }
};

TEST_P(SigFirDirect, FloatKernelsGiveTheSequentialSumOnEveryPath)
{
	const std::vector<int> tapCounts = {1,  2,  3,  4,  5,  7,  8,  9,  12, 15, 16, 17, 23, 30, 31, 32, 33,
	                                    34, 38, 39, 40, 41, 47, 48, 55, 63, 64, 65, 69, 70, 81, 512};
	// Byte offsets of y from a 64-byte boundary: every 32-byte residue, and one off the float grid.
	const std::vector<int> yOffsets = {0, 4, 8, 12, 16, 20, 24, 28, 2};
	KernelBench<float> bench(100, 512);
	for (int n : tapCounts)
	{
		SCOPED_TRACE("taps " + std::to_string(n));
		const std::vector<float> h = firRandom<float>(static_cast<size_t>(n), uint32_t(n));
		FirTestSpec<float> spec(h, FirAlgDirect);
		ASSERT_EQ(spec.status, sigOk);
		const FirSpecF32* s = spec.header();
		ASSERT_EQ(s->directLayout, n <= 31 ? kFirLayoutBroadcast : kFirLayoutReversed);
		for (int count : sampledCounts())
		{
			const std::vector<float> xs = firRandom<float>(static_cast<size_t>(count + n - 1), uint32_t(1000 * n + count));
			const std::vector<float> expected =
			    firSequential(h, std::vector<float>(xs.begin(), xs.begin() + n - 1),
			                  std::vector<float>(xs.begin() + n - 1, xs.end()));
			for (int yOffset : yOffsets)
				for (int xShift : {0, 1})
				{
					const std::vector<float> y =
					    bench.run(xs, count, yOffset, xShift, [&](const float* x, float* out) {
						    if (s->directLayout == kFirLayoutBroadcast)
							    k().broadcastF32(s->directTaps, x, out, count, n);
						    else
							    k().staggeredF32(s->directTaps, x, out, count, n, s->directLayout);
					    });
					ASSERT_TRUE(firSameBits(y.data(), expected.data(), y.size()))
					    << "count " << count << ", y offset " << yOffset << ", x shift " << xShift;
				}
		}
	}
}

TEST_P(SigFirDirect, DoubleKernelsMeetEveryTapOnceAndAgreeAcrossBuilds)
{
	const std::vector<int> tapCounts = {1, 2, 3, 4, 5, 7, 8, 9, 10, 16, 31, 61, 62, 63, 64, 65, 66, 128, 129};
	// 32-byte residues of an aligned y, one 4-byte aligned y and one off the 4-byte grid.
	const std::vector<int> yOffsets = {0, 8, 16, 24, 4, 2};
	KernelBench<double> bench(100, 129);
	std::mt19937 rng(7);
	std::uniform_int_distribution<int> small(-8, 8);
	for (int n : tapCounts)
	{
		SCOPED_TRACE("taps " + std::to_string(n));
		// Small integers keep every product and sum exact, so any path must give the exact value.
		std::vector<double> h(static_cast<size_t>(n));
		for (double& v : h)
			v = small(rng);
		FirTestSpec<double> spec(h, FirAlgDirect);
		ASSERT_EQ(spec.status, sigOk);
		const FirSpecF64* s = spec.header();
		ASSERT_EQ(s->directLayout, n <= 8 ? kFirLayoutBroadcast : kFirLayoutReversed);
		for (int count : sampledCounts())
		{
			std::vector<double> xs(static_cast<size_t>(count + n - 1));
			for (double& v : xs)
				v = small(rng);
			std::vector<double> exact(static_cast<size_t>(count), 0.0);
			for (int o = 0; o < count; ++o)
				for (int i = 0; i < n; ++i)
					exact[size_t(o)] += h[size_t(n - 1 - i)] * xs[size_t(o + i)];
			const std::vector<double> noise = firRandom<double>(xs.size(), uint32_t(n * 977 + count));
			for (int yOffset : yOffsets)
				for (int xShift : {0, 4})
				{
					auto kernel = [&](const Kernels& ks) {
						return [&](const double* x, double* out) {
							ks.directF64(s->directTaps, x, out, count, n, s->directLayout);
						};
					};
					const std::vector<double> y = bench.run(xs, count, yOffset, xShift, kernel(k()));
					ASSERT_EQ(y, exact) << "count " << count << ", y offset " << yOffset << ", x shift " << xShift;
					if (GetParam() == 0)
						continue;
					const std::vector<double> mine = bench.run(noise, count, yOffset, xShift, kernel(k()));
					const std::vector<double> base = bench.run(noise, count, yOffset, xShift, kernel(kernels(0)));
					ASSERT_TRUE(firSameBits(mine.data(), base.data(), mine.size()))
					    << "count " << count << ", y offset " << yOffset;
				}
		}
	}
}

TEST_P(SigFirDirect, OneTapScalesEveryOutputExactly)
{
	KernelBench<float> fb(100, 1);
	KernelBench<double> db(100, 1);
	const std::vector<float> xf = firRandom<float>(77, 3);
	const std::vector<double> xd = firRandom<double>(77, 4);
	FirTestSpec<float> sf({0.3f}, FirAlgDirect);
	FirTestSpec<double> sd({0.3}, FirAlgDirect);
	for (int yOffset : {0, 4, 8, 12, 2})
	{
		const std::vector<float> yf = fb.run(xf, 77, yOffset, 0, [&](const float* x, float* y) {
			k().broadcastF32(sf.header()->directTaps, x, y, 77, 1);
		});
		const std::vector<double> yd = db.run(xd, 77, yOffset, 0, [&](const double* x, double* y) {
			k().directF64(sd.header()->directTaps, x, y, 77, 1, kFirLayoutBroadcast);
		});
		for (size_t i = 0; i < 77; ++i)
		{
			ASSERT_EQ(yf[i], 0.3f * xf[i]) << i;
			ASSERT_EQ(yd[i], 0.3 * xd[i]) << i;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(EachBuild, SigFirDirect, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Build" + std::to_string(info.param); });

} // namespace
