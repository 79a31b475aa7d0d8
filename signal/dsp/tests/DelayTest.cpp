// Ring lengths, delay settings, in-place processing and channel layouts of the delay lines.
#include "signal/dsp/Delay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvellan::DSP;

namespace {
template <typename F>
struct Delays : ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(Delays, Families);
} // namespace

TYPED_TEST(Delays, PowerOfTwoRingAndDelaySettings)
{
	DelayPow2T<TypeParam> d(512, 44100.0, 3.0f);
	EXPECT_EQ(d.getBufferLength(), 256);
	EXPECT_EQ(d.getMaxDelayMs(), 5.804988861083984f);
	d.setDelayTime(2.0f);
	EXPECT_EQ(d.getDelaySamples(), 88);
	d.setDelayTime(1.0f);
	EXPECT_EQ(d.getDelaySamples(), 44);
	d.setDelayTime(1.0005f); // within the 0.001 ms tolerance
	EXPECT_EQ(d.getDelaySamples(), 44);
	d.setDelaySamples(-5);
	EXPECT_EQ(d.getDelaySamples(), 0);
	d.setDelaySamples(1000);
	EXPECT_EQ(d.getDelaySamples(), 255);
	d.setMaxDelaySamples(100);
	EXPECT_EQ(d.getBufferLength(), 128);
	d.setMaxDelaySamples(128);
	EXPECT_EQ(d.getBufferLength(), 128); // already that length
	d.setMaxDelaySamples(10);
	EXPECT_EQ(d.getBufferLength(), 16);
	d.setMaxDelaySamples(128);
	EXPECT_EQ(d.getBufferLength(), 256);
	EXPECT_EQ(d.prepare(), 1);
	EXPECT_EQ(d.release(), 1);
	EXPECT_EQ(d.getVersion(), 3);
}

TYPED_TEST(Delays, InPlaceDelayForEveryKind)
{
	using T = typename TypeParam::Sample;
	std::vector<T> x(300);
	for (size_t i = 0; i < x.size(); ++i)
		x[i] = T(i + 1);
	for (int delay : {0, 1, 7, 100})
	{
		DelayT<TypeParam> plain(64, 48000.0, 10.0f);
		DelayPow2T<TypeParam> pow2(64, 48000.0, 10.0f);
		plain.setDelaySamples(delay);
		pow2.setDelaySamples(delay);
		plain.reset();
		pow2.reset();
		std::vector<T> a = x, b = x;
		for (int pos = 0; pos < 300; pos += 37)
		{
			const int n = std::min(37, 300 - pos);
			plain.processBlock(a.data() + pos, a.data() + pos, n);
			pow2.processBlock(b.data() + pos, b.data() + pos, n);
		}
		for (int i = 0; i < 300; ++i)
		{
			const T want = i < delay ? T(0) : x[size_t(i - delay)];
			ASSERT_EQ(a[size_t(i)], want) << delay << " " << i;
			ASSERT_EQ(b[size_t(i)], want) << delay << " " << i;
		}
	}
}

TYPED_TEST(Delays, SilenceSampleRateAndMultiChannel)
{
	using T = typename TypeParam::Sample;
	DelayT<TypeParam> d(64, 48000.0, 10.0f);
	d.setDelaySamples(10);
	d.reset();
	std::vector<T> neg(10, T(-0.5)), out(10);
	d.processBlock(neg.data(), out.data(), 10);
	EXPECT_TRUE(d.isSilent(1)); // negative samples never count
	std::vector<T> pos(1, T(0.5));
	d.processBlock(pos.data(), out.data(), 1);
	EXPECT_FALSE(d.isSilent(1));

	// A ring too short at the first rate is allocated once the rate allows it.
	DelayT<TypeParam> tiny(64, 10.0, 10.0f);
	EXPECT_EQ(tiny.getBufferLength(), 0);
	EXPECT_TRUE(tiny.setSampleRate(48000.0));
	EXPECT_EQ(tiny.getBufferLength(), 480);
	tiny.setDelaySamples(3);
	std::vector<T> x = {1, 2, 3, 4, 5};
	tiny.processBlock(x.data(), out.data(), 5);
	EXPECT_EQ(out[3], T(1));

	DelayMultiChT<TypeParam> multi(64, 48000.0, 10.0f);
	EXPECT_EQ(multi.setChannels(2, 3, 0), 1);
	EXPECT_EQ(multi.setChannels(0, 0, 0), 1);
	EXPECT_EQ(multi.setChannels(3, 3, 0), 0);
	multi.setDelaySamples(2);
	EXPECT_EQ(multi.getDelaySamples(), 2);
	std::vector<std::vector<T>> chans(3, std::vector<T>{1, 2, 3, 4});
	T* ptrs[3] = {chans[0].data(), chans[1].data(), chans[2].data()};
	multi.process(ptrs, ptrs, 4);
	for (auto& c : chans)
		EXPECT_EQ(c, (std::vector<T>{0, 0, 1, 2}));
	EXPECT_EQ(multi.getBufferLength(), 512);
}
