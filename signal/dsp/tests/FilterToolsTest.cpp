// RBJ biquad design and running, the one-section biquad tool and the FIR tool object.
#include "signal/dsp/CFxRbjFilter.h"
#include "signal/dsp/Fir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Morvellan::DSP;

namespace {
template <typename F>
struct Rbj : ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(Rbj, Families);
} // namespace

TYPED_TEST(Rbj, CookbookLowPassAndClamp)
{
	CFxRbjFilterT<TypeParam> f;
	ASSERT_EQ(f.design(0, false, 1000.0, 48000.0, 0.7071, 0.0), 0);
	EXPECT_NEAR(double(f.coefficients[0]), 0.0039161, 5e-8);
	EXPECT_NEAR(double(f.coefficients[1]), 0.0078322, 5e-8);
	EXPECT_NEAR(double(f.coefficients[2]), 0.0039161, 5e-8);
	EXPECT_NEAR(double(f.coefficients[3]), -1.8153396, 5e-8);
	EXPECT_NEAR(double(f.coefficients[4]), 0.8310041, 5e-8);

	CFxRbjFilterT<TypeParam> hi, clamp;
	hi.design(1, false, 30000.0, 48000.0, 0.7071, 0.0);
	clamp.design(1, false, 21600.0, 48000.0, 0.7071, 0.0);
	for (int k = 0; k < 5; ++k)
		EXPECT_EQ(hi.coefficients[k], clamp.coefficients[k]);
}

TYPED_TEST(Rbj, ShelvesAndPeaking)
{
	CFxRbjFilterT<TypeParam> flat;
	flat.design(7, false, 1000.0, 48000.0, 2.0, 0.0);
	// Gain below 0.01 dB: A = 1, numerator equals denominator.
	EXPECT_NEAR(double(flat.coefficients[0]), 1.0, 1e-6);
	EXPECT_NEAR(double(flat.coefficients[1]), double(flat.coefficients[3]), 1e-6);
	EXPECT_NEAR(double(flat.coefficients[2]), double(flat.coefficients[4]), 1e-6);

	// Low shelf with q <= 0.5: DC gain A^2 (+6 dB), unity at Nyquist.
	CFxRbjFilterT<TypeParam> shelf;
	shelf.design(7, false, 500.0, 48000.0, 0.5, 6.0);
	const auto* c = shelf.coefficients;
	const double dc = (double(c[0]) + c[1] + c[2]) / (1.0 + c[3] + c[4]);
	const double ny = (double(c[0]) - c[1] + c[2]) / (1.0 - c[3] + c[4]);
	EXPECT_NEAR(dc, std::pow(10.0, 6.0 / 20.0), 1e-4);
	EXPECT_NEAR(ny, 1.0, 1e-4);
}

TYPED_TEST(Rbj, RefusedDesignsKeepTapsAndMemory)
{
	using T = typename TypeParam::Sample;
	CFxRbjFilterT<TypeParam> f, g;
	f.design(0, false, 1000.0, 48000.0, 0.7071, 0.0);
	g.design(0, false, 1000.0, 48000.0, 0.7071, 0.0);
	std::vector<T> x(300), y1(300), y2(300);
	for (size_t i = 0; i < x.size(); ++i)
		x[i] = T(std::sin(0.05 * double(i)));
	f.process(x.data(), y1.data(), 100);
	g.process(x.data(), y2.data(), 100);
	T before[5];
	std::copy(f.coefficients, f.coefficients + 5, before);
	EXPECT_EQ(f.design(9, false, 1000.0, 48000.0, 0.7071, 0.0), 1);
	EXPECT_EQ(f.design(0, false, 0.0, 48000.0, 0.7071, 0.0), 1);  // b0 = 0
	EXPECT_EQ(f.design(3, false, 0.0, 48000.0, 0.7071, 0.0), 1);  // b0 = alpha = 0
	// Redesigning with the same response keeps the memory too.
	EXPECT_EQ(f.design(0, false, 1000.0, 48000.0, 0.7071, 0.0), 0);
	for (int k = 0; k < 5; ++k)
		EXPECT_EQ(f.coefficients[k], before[k]);
	f.process(x.data() + 100, y1.data() + 100, 200);
	g.process(x.data() + 100, y2.data() + 100, 200);
	EXPECT_EQ(y1, y2);
}

TYPED_TEST(Rbj, ChunkedProcessingBypassAndSubnormalGuard)
{
	using T = typename TypeParam::Sample;
	CFxRbjFilterT<TypeParam> a, b;
	a.design(6, false, 3000.0, 48000.0, 1.0, 4.0);
	b.design(6, false, 3000.0, 48000.0, 1.0, 4.0);
	std::vector<T> x(3000), ya(3000), yb(3000);
	for (size_t i = 0; i < x.size(); ++i)
		x[i] = T((i * 7919 % 200) / 100.0 - 1.0);
	a.process(x.data(), ya.data(), 3000);
	for (int pos = 0; pos < 3000; pos += 300)
		b.process(x.data() + pos, yb.data() + pos, 300);
	// The primitives' biquad rounds by block position; chunking changes nothing beyond that.
	for (size_t i = 0; i < x.size(); ++i)
		EXPECT_NEAR(double(ya[i]), double(yb[i]), 1e-5) << i;

	a.bypass = 1;
	std::vector<T> copy = x;
	a.process(copy.data(), copy.data(), 3000);
	EXPECT_EQ(copy, x);
	a.process(x.data(), ya.data(), 10);
	EXPECT_EQ(ya[9], x[9]);

	// A tail that ends subnormal in float clears the memory. The float primitives under DAZ
	// never leave a subnormal output, so only the double family can reach the guard.
	if constexpr (TypeParam::isFloat)
		return;
	CFxRbjFilterT<TypeParam> guard, plain;
	guard.design(0, false, 1000.0, 48000.0, 0.7071, 0.0);
	plain.design(0, false, 1000.0, 48000.0, 0.7071, 0.0);
	plain.denormalGuard = false;
	// Find the length after which an impulse's tail ends on a subnormal float.
	std::vector<T> impulse(4000, T(0)), tail(4000);
	impulse[0] = T(1e-30);
	int length = 0;
	for (int i = 0; i < 4000 && length == 0; ++i)
	{
		plain.process(impulse.data() + i, tail.data() + i, 1);
		if (isSubnormalFloat(float(tail[size_t(i)])))
			length = i + 1;
	}
	ASSERT_GT(length, 0);
	guard.process(impulse.data(), tail.data(), length);
	ASSERT_TRUE(isSubnormalFloat(float(tail[size_t(length - 1)])));
	T dlGuard[2], dlPlain[2];
	guard.biquad.getDelayLine(dlGuard);
	plain.biquad.getDelayLine(dlPlain);
	EXPECT_EQ(dlGuard[0], T(0));
	EXPECT_EQ(dlGuard[1], T(0));
	EXPECT_NE(dlPlain[0], T(0));
}

TEST(BiquadTool, ResetRestartsFromSilenceAndZeroB0IsRefused)
{
	Tool::Filter::IIRBiQuadFilter<1, float> bq;
	const float t[6] = {0.5f, 0.25f, 0.125f, 1.0f, -0.5f, 0.1f};
	std::copy(t, t + 6, bq.taps);
	ASSERT_FALSE(bq.initialize());
	float x[8] = {1, 0, 0, 0, 0, 0, 0, 0}, y1[8], y2[8];
	bq.filter(x, y1, 8);
	bq.reset();
	bq.filter(x, y2, 8);
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(y1[i], y2[i]);
	const float zeroB0[6] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
	EXPECT_FALSE(bq.setTaps(zeroB0));
	EXPECT_EQ(bq.taps[0], 0.5f);
	bq.release();
	Tool::Filter::IIRBiQuadFilter<1, float> bad;
	std::copy(zeroB0, zeroB0 + 6, bad.taps);
	EXPECT_TRUE(bad.initialize());
	bad.release();
}

namespace {
template <typename F>
struct FirTool : ::testing::Test
{
};
TYPED_TEST_SUITE(FirTool, Families);
} // namespace

TEST(FirToolSizes, SizedForTheFull512Taps)
{
	int spec = 0, buf = 0;
	ASSERT_EQ(sigFirGetBufferSizes(512, Tool::Filter::FIRFilter<512, float>::kDataType, &spec, &buf), 0);
	EXPECT_EQ(spec, 51327);
	EXPECT_EQ(buf, 57408);
}

TYPED_TEST(FirTool, LatencyImpulseAndContinuity)
{
	using T = typename TypeParam::Sample;
	std::vector<T> taps(81);
	for (size_t i = 0; i < taps.size(); ++i)
		taps[i] = T(std::cos(0.1 * double(i)) / double(i + 1));
	FirT<TypeParam> fir(64, 81, taps.data(), 48000.0f);
	EXPECT_EQ(fir.getLatency(), 41);
	EXPECT_EQ(fir.prepare(), 1);
	EXPECT_EQ(fir.release(), 1);
	FirT<TypeParam> one(64, 1, nullptr, 48000.0f);
	EXPECT_EQ(one.getLatency(), 1);

	std::vector<T> x(128, T(0)), y(128);
	x[0] = T(1);
	for (int pos = 0; pos < 128; pos += 32)
		fir.filterBlock(x.data() + pos, y.data() + pos, 32);
	for (size_t i = 0; i < 81; ++i)
		EXPECT_EQ(y[i], taps[i]) << i;
	fir.setActive(true); // clears the history
	std::vector<T> z(128);
	fir.filterBlock(x.data(), z.data(), 128);
	EXPECT_EQ(z, y);

	FirT<TypeParam> tooLong(64, 513, nullptr, 48000.0f);
	EXPECT_FALSE(tooLong.isValid());
	std::vector<T> untouched(8, T(7));
	tooLong.filterBlock(x.data(), untouched.data(), 8);
	EXPECT_EQ(untouched[0], T(7));
	EXPECT_FALSE(fir.setTaps(taps.data(), 600));
	EXPECT_TRUE(fir.setTaps(nullptr, -1));
}
