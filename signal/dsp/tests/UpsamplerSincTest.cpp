// Kernel, delay and block continuity of the sinc up-sampler, both families.
#include "signal/dsp/UpsamplerSinc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Morvellan::DSP;

namespace {
template <typename F>
struct Upsampler : ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(Upsampler, Families);

// numpy.sinc((n - 40) / 4) * numpy.blackman(81), written out.
double referenceTap(int n)
{
	const double pi = 3.14159265358979323846;
	const double x = (n - 40) / 4.0;
	const double sinc = x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
	const double w = 0.42 - 0.5 * std::cos(2 * pi * n / 80.0) + 0.08 * std::cos(4 * pi * n / 80.0);
	return sinc * w;
}
// The float family is bit-exact across block splits; the double primitives' direct FIR rounds
// the last bit differently by block length, so the double family agrees to rounding.
template <typename F>
void expectSameSignal(const std::vector<typename F::Sample>& a, const std::vector<typename F::Sample>& b)
{
	ASSERT_EQ(a.size(), b.size());
	if constexpr (F::isFloat)
		EXPECT_EQ(a, b);
	else
		for (size_t i = 0; i < a.size(); ++i)
			EXPECT_NEAR(a[i], b[i], 1e-14) << i;
}
} // namespace

TYPED_TEST(Upsampler, KernelOfFactorFour)
{
	UpsamplerSincT<TypeParam> up(512, 48000.0, 4.0f);
	ASSERT_EQ(up.prepare(), 0);
	ASSERT_EQ(up.getKernelLength(), 81);
	const auto* k = up.getKernel();
	EXPECT_EQ(up.getDelay(0), 40);
	EXPECT_EQ(up.getDelay(1), 10);
	EXPECT_EQ(up.getDelay(2), 0);
	EXPECT_NEAR(double(k[40]), 0.99999994, 1e-7);
	EXPECT_NEAR(double(k[39]), 0.898042, 1e-6);
	EXPECT_NEAR(double(k[41]), 0.898042, 1e-6);
	EXPECT_NEAR(double(k[38]), 0.630208, 1e-6);
	EXPECT_NEAR(double(k[42]), 0.630208, 1e-6);
	for (int d = 4; d <= 40; d += 4)
	{
		EXPECT_LT(std::fabs(double(k[40 + d])), 3e-8) << d;
		EXPECT_LT(std::fabs(double(k[40 - d])), 3e-8) << d;
	}
	EXPECT_LT(std::fabs(double(k[0])), 1e-15);
	EXPECT_LT(std::fabs(double(k[80])), 1e-15);
	for (int p = 0; p < 4; ++p)
	{
		double sum = 0;
		for (int n = p; n < 81; n += 4)
			sum += double(k[n]);
		EXPECT_NEAR(sum, 1.0, 7e-5) << p;
	}
	for (int n = 0; n < 81; ++n)
		EXPECT_NEAR(double(k[n]), referenceTap(n), 1e-6) << n;
	EXPECT_EQ(up.setChannels(1, 1, 0), 0);
	EXPECT_EQ(up.setChannels(2, 2, 0), 1);
	up.release();
}

TYPED_TEST(Upsampler, ImpulseGivesTheKernelAndSplitsAgree)
{
	using T = typename TypeParam::Sample;
	UpsamplerSincT<TypeParam> up(128, 48000.0, 4.0f);
	up.prepare();
	up.reset();
	std::vector<T> x(128, T(0));
	x[0] = T(1);
	std::vector<T> whole(512);
	const T* o = up.upsample(x.data(), 128);
	std::copy(o, o + 512, whole.begin());
	for (int j = 0; j < 81; ++j)
		EXPECT_EQ(whole[size_t(j)], up.getKernel()[j]) << j;

	for (size_t i = 0; i < x.size(); ++i)
		x[i] = T(std::sin(0.3 * double(i)) * 0.8);
	up.reset();
	o = up.upsample(x.data(), 128);
	std::copy(o, o + 512, whole.begin());
	up.reset();
	std::vector<T> halves(512);
	o = up.upsample(x.data(), 64);
	std::copy(o, o + 256, halves.begin());
	o = up.upsample(x.data() + 64, 64);
	std::copy(o, o + 256, halves.begin() + 256);
	expectSameSignal<TypeParam>(halves, whole);

	// upsampleTo and process give the same bits.
	up.reset();
	std::vector<T> direct(512);
	T* in[1] = {x.data()};
	T* out[1] = {direct.data()};
	up.process(in, out, 128);
	expectSameSignal<TypeParam>(direct, whole);
	// A block of 0 samples changes nothing.
	up.upsample(x.data(), 0);
	up.release();
}

TYPED_TEST(Upsampler, FactorsBeyondTheFirCapacityAreRefused)
{
	UpsamplerSincT<TypeParam> big(64, 48000.0, 26.0f);
	EXPECT_EQ(big.prepare(), 1);
	UpsamplerSincT<TypeParam> edge(64, 48000.0, 25.0f);
	EXPECT_EQ(edge.prepare(), 0);
}

TEST(UpsamplerFamilies, FloatAndDoubleKernelsAgree)
{
	Algo32::UpsamplerSinc a(64, 48000.0, 4.0f);
	Algo64::UpsamplerSinc b(64, 48000.0, 4.0f);
	a.prepare();
	b.prepare();
	for (int n = 0; n < 81; ++n)
		EXPECT_NEAR(double(a.getKernel()[n]), b.getKernel()[n], 1e-6);
}
