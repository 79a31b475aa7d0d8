// Running maxima, fades and the block interpolator.
#include "signal/dsp/FadeObject.h"
#include "signal/dsp/FindMaxList.h"
#include "signal/dsp/Interpoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Morvellan::DSP;

namespace {
template <typename F>
struct Parts : ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(Parts, Families);

template <typename L, typename T>
std::vector<T> pushAll(L& list, const std::vector<T>& xs)
{
	std::vector<T> out;
	for (T x : xs)
		out.push_back(list.push(x));
	return out;
}
} // namespace

TYPED_TEST(Parts, RunningMaximumCases)
{
	struct Case
	{
		int hold, capacity;
		std::vector<double> in, want;
	};
	const Case cases[] = {
		{3, 6, {5, 1, 1, 1, 1}, {5, 5, 5, 1, 1}},
		{3, 2, {5, 4, 3, 2, 1}, {5, 5, 5, 4, 1}},
		{3, 6, {1, 2, 3}, {1, 2, 3}},
		{3, 6, {4, 2, 2, 0, 0, 0}, {4, 4, 4, 2, 2, 0}},
		{2, 6, {3, 3, 3, 3}, {3, 3, 3, 3}},
		{0, 6, {5, 3, 1}, {0, 0, 0}},
		{100, 2, {9, 8, 7}, {9, 9, 9}},
		{3, 6, {-1, -2}, {0, 0}},
	};
	for (const Case& c : cases)
	{
		FindMaxListT<TypeParam, double> d(c.hold, c.capacity);
		FindMaxListT<TypeParam, float> f(c.hold, c.capacity);
		FindMaxListT<TypeParam, int> i(c.hold, c.capacity);
		d.prepare();
		f.prepare();
		i.prepare();
		d.reset();
		f.reset();
		i.reset();
		EXPECT_EQ(pushAll(d, c.in), c.want);
		std::vector<float> fin(c.in.begin(), c.in.end()), fwant(c.want.begin(), c.want.end());
		EXPECT_EQ(pushAll(f, fin), fwant);
		std::vector<int> iin(c.in.begin(), c.in.end()), iwant(c.want.begin(), c.want.end());
		EXPECT_EQ(pushAll(i, iin), iwant);
		d.release();
		f.release();
		i.release();
	}
	FindMaxListT<TypeParam, float> n(3, 6);
	n.prepare();
	n.reset();
	n.push(2.0f);
	EXPECT_EQ(n.push(NAN), 2.0f);
	n.release();
}

TYPED_TEST(Parts, LinearFadeQueuesTargets)
{
	using V = typename TypeParam::Sample;
	FadeObjectT<TypeParam> f;
	f.setActive(true);
	f.setTarget(V(1));
	V v = 0;
	for (int i = 0; i < 4409; ++i)
		v = f.step();
	EXPECT_NEAR(double(v), 4409.0 / 4410.0, 1e-4);
	EXPECT_TRUE(f.isRamping());
	EXPECT_EQ(f.step(), V(1));
	EXPECT_FALSE(f.isRamping());
	EXPECT_EQ(f.step(), V(1));

	// A target during a ramp waits for its end.
	f.setTarget(V(0));
	for (int i = 0; i < 100; ++i)
		f.step();
	f.setTarget(V(0.5));
	EXPECT_TRUE(f.isPending());
	for (int i = 100; i < 4409; ++i)
		f.step();
	EXPECT_EQ(f.step(), V(0)); // first ramp ends exactly, second starts
	EXPECT_TRUE(f.isRamping());
	for (int i = 0; i < 4409; ++i)
		f.step();
	EXPECT_EQ(f.step(), V(0.5));

	FadeObjectT<TypeParam> off;
	off.setTarget(V(0.25));
	EXPECT_EQ(off.getValue(), V(0.25));
	FadeObjectT<TypeParam> once;
	once.setActive(true);
	once.setFadeLength(0);
	once.setTarget(V(1));
	EXPECT_EQ(once.step(), V(1));
	EXPECT_EQ(once.getFadeLength(), V(1));
	FadeObjectT<TypeParam> rate;
	rate.setSampleRate(48000.0f);
	EXPECT_EQ(rate.getFadeLength(), V(4800));
	rate.setActive(true);
	rate.setTarget(V(1));
	rate.setActive(false); // jumps to the target
	EXPECT_EQ(rate.getValue(), V(1));
}

TYPED_TEST(Parts, ExponentialFades)
{
	using V = typename TypeParam::Sample;
	FadeObjectT<TypeParam> f;
	f.setCurve(1);
	f.setFadeLength(100);
	f.setActive(true);
	f.setTarget(V(1));
	EXPECT_EQ(double(f.getValue()), double(V(0.1f)));
	EXPECT_EQ(double(f.getValue()), 0.10000000149011612);
	V v = 0;
	for (int i = 0; i < 100; ++i)
		v = f.step();
	EXPECT_EQ(v, V(1));
	EXPECT_FALSE(f.isRamping());
	f.setTarget(V(0));
	EXPECT_EQ(f.getTarget(), V(1e-7f));
	for (int i = 0; i < 100; ++i)
		v = f.step();
	EXPECT_EQ(v, V(1e-7f));

	// Block rendering matches stepping.
	FadeObjectT<TypeParam> a, b;
	a.setActive(true);
	b.setActive(true);
	ASSERT_FALSE(a.allocateRampBuffer(64));
	a.setTarget(V(1));
	b.setTarget(V(1));
	const V* ramp = a.renderRamp(64);
	for (int i = 0; i < 64; ++i)
		ASSERT_EQ(ramp[i], b.step());
	std::vector<V> buf(64, V(2));
	V* ptr[1] = {buf.data()};
	a.applyRamp(ptr, 64);
	for (int i = 0; i < 64; ++i)
		ASSERT_EQ(buf[size_t(i)], V(2) * b.step());
	EXPECT_TRUE(a.allocateRampBuffer(0));
}

TYPED_TEST(Parts, InterpolatorCountsAndReductions)
{
	using I = InterpolyT<TypeParam>;
	EXPECT_EQ(I::outputCount(512, 4.0f), 128);
	EXPECT_EQ(I::outputCount(10, 3.0f), 3);
	EXPECT_EQ(I::outputCount(7, 0.5f), 14);

	I ip(64);
	ip.prepare();
	ip.reset();
	const double v[8] = {1, 5, 2, 0, -1, -7, 3, 2};
	double out[16];
	int32_t count = 0;
	ip.decimateMax(v, out, 8, &count, 4.0f);
	ASSERT_EQ(count, 2);
	EXPECT_EQ(out[0], 5);
	EXPECT_EQ(out[1], 3);
	ip.decimatePeak(v, out, 8, &count, 4.0f);
	EXPECT_EQ(out[0], 5);
	EXPECT_EQ(out[1], -7);
	ip.decimateMin(v, out, 8, &count, 4.0f);
	EXPECT_EQ(out[0], 0);
	EXPECT_EQ(out[1], -7);
	const int32_t two = 2;
	ip.decimateMagnitude(v, out, 8, &two, 4.0f);
	EXPECT_EQ(out[0], 5);
	EXPECT_EQ(out[1], 7);

	const float vf[8] = {1, 5, 2, 0, -1, -7, 3, 2};
	float outf[16];
	ip.decimateMaxF32(vf, outf, 8, &count, 4.0f);
	EXPECT_EQ(outf[0], 5.0f);
	EXPECT_EQ(outf[1], 3.0f);

	const double ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 20};
	ip.decimateMax(ten, out, 10, &count, 3.0f);
	EXPECT_EQ(count, 3);
	EXPECT_EQ(out[2], 8); // in[9] belongs to no segment
	ip.decimateMax(ten, out, 10, &count, 4.0f);
	EXPECT_EQ(count, 3);
	EXPECT_EQ(out[2], 20);

	const double six[6] = {1, 2, 3, 4, 5, 6};
	ip.interpolateNearest(six, out, 6, &count, 2.0f);
	EXPECT_EQ(count, 3);
	EXPECT_EQ(out[0], 1);
	EXPECT_EQ(out[1], 3);
	EXPECT_EQ(out[2], 5);

	ip.interpolateCubic(six, out, 6, &count, 1.0f);
	EXPECT_EQ(count, 6);
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(out[i], six[i]);
	EXPECT_EQ(ip.getLastSample(), 6);
	ip.interpolateCubic(ten, out, 10, &count, 3.0f);
	EXPECT_EQ(count, 10);
	EXPECT_EQ(out[9], 0);

	const double lin[3] = {0, 2, 4};
	ip.interpolateLinear(lin, out, 3, 4, 0.5f);
	EXPECT_EQ(out[0], 0);
	EXPECT_EQ(out[1], 1);
	EXPECT_EQ(out[2], 2);
	EXPECT_EQ(out[3], 3);

	// Stretching beyond the capacity is limited to it and answered.
	std::vector<double> big(64, 1.0), dst(64 * 4, -1.0);
	ip.interpolateNearest(big.data(), dst.data(), 64, &count, 0.25f);
	EXPECT_EQ(count, 64);
	EXPECT_EQ(dst[64], -1.0);
	ip.release();
}
