// Block cutting, output lag, reset and channel layout of the sample collectors, both families.
#include "signal/dsp/SampleCollector.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvellan::DSP;

namespace {

// Copies each block to the output and records when it was called.
template <typename F>
class EchoCollector : public SampleCollectorT<F>
{
public:
	using Sample = typename F::Sample;
	using SampleCollectorT<F>::SampleCollectorT;
	void processBlock(Sample** in, Sample** out, int32_t n) override
	{
		++blocks;
		for (int32_t c = 0; c < this->getChannelCount(); ++c)
			for (int32_t i = 0; i < n; ++i)
				out[c][i] = in[c][i];
	}
	void processInputBlock(Sample**, int32_t) override { ++inputBlocks; }
	int blocks = 0;
	int inputBlocks = 0;
};

template <typename F>
struct Collectors : ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(Collectors, Families);

template <typename T>
struct Planar
{
	Planar(int channels, int n) : data(size_t(channels), std::vector<T>(size_t(n))), ptrs(size_t(channels))
	{
		for (size_t c = 0; c < data.size(); ++c)
			ptrs[c] = data[c].data();
	}
	T** at(int offset)
	{
		for (size_t c = 0; c < data.size(); ++c)
			ptrs[c] = data[c].data() + offset;
		return ptrs.data();
	}
	std::vector<std::vector<T>> data;
	std::vector<T*> ptrs;
};

} // namespace

TYPED_TEST(Collectors, BlocksCompleteAtTheRightSamples)
{
	using T = typename TypeParam::Sample;
	EchoCollector<TypeParam> col(1, 64, 4, 48000.0f);
	ASSERT_EQ(col.prepare(), 0);
	col.reset();
	Planar<T> in(1, 16), out(1, 16);
	col.process(in.at(0), out.at(0), 3);
	EXPECT_EQ(col.blocks, 0);
	col.process(in.at(3), out.at(3), 6);
	EXPECT_EQ(col.blocks, 2);
	EXPECT_EQ(col.getFillCount(), 1);

	EchoCollector<TypeParam> b(1, 64, 4, 48000.0f);
	b.prepare();
	b.reset();
	b.process(in.at(0), out.at(0), 3);
	b.process(in.at(3), out.at(3), 3);
	EXPECT_EQ(b.blocks, 1);
	EXPECT_EQ(b.getFillCount(), 2);
	b.process(in.at(6), out.at(6), 2);
	EXPECT_EQ(b.blocks, 2);
	EXPECT_EQ(b.getFillCount(), 0);
	b.process(in.at(8), out.at(8), 0);
	EXPECT_EQ(b.blocks, 2);
	col.release();
	b.release();
}

TYPED_TEST(Collectors, OutputLagsOneBlockAndResetGivesZeros)
{
	using T = typename TypeParam::Sample;
	EchoCollector<TypeParam> col(2, 64, 4, 48000.0f);
	col.prepare();
	col.reset();
	const int n = 23;
	Planar<T> in(2, n), out(2, n);
	for (int i = 0; i < n; ++i)
	{
		in.data[0][size_t(i)] = T(i + 1);
		in.data[1][size_t(i)] = T(-(i + 1));
	}
	const int splits[] = {3, 1, 7, 4, 8};
	int pos = 0;
	for (int s : splits)
	{
		col.process(in.at(pos), out.at(pos), s);
		pos += s;
	}
	for (int i = 0; i < n; ++i)
	{
		const T want = i < 4 ? T(0) : T(i - 4 + 1);
		EXPECT_EQ(out.data[0][size_t(i)], want) << i;
		EXPECT_EQ(out.data[1][size_t(i)], -want) << i;
	}
	// In place gives the same.
	EchoCollector<TypeParam> inPlace(2, 64, 4, 48000.0f);
	inPlace.prepare();
	inPlace.reset();
	Planar<T> buf = in;
	inPlace.process(buf.at(0), buf.at(0), n);
	EXPECT_EQ(buf.data, out.data);
	col.release();
	inPlace.release();
}

TYPED_TEST(Collectors, SilenceResetsOnceAndInputRouteLeavesDirtyAlone)
{
	using T = typename TypeParam::Sample;
	EchoCollector<TypeParam> col(1, 64, 4, 48000.0f);
	Planar<T> in(1, 4);
	col.feedInput(in.at(0), 4); // before prepare: ignored
	EXPECT_EQ(col.inputBlocks, 0);
	col.prepare();
	col.reset();
	EXPECT_TRUE(col.isDirty());
	col.feedInput(in.at(0), 2);
	col.processSilence(10);
	EXPECT_FALSE(col.isDirty());
	EXPECT_EQ(col.getFillCount(), 0);
	col.feedInput(in.at(0), 2);
	col.processSilence(10); // not dirty: no reset
	EXPECT_EQ(col.getFillCount(), 2);
	col.feedInput(in.at(0), 2);
	EXPECT_EQ(col.inputBlocks, 1);
	col.release();
}

TYPED_TEST(Collectors, ChannelLayoutsAndSizes)
{
	EchoCollector<TypeParam> col(2, 64, 4, 48000.0f);
	col.prepare();
	EXPECT_EQ(col.setChannels(2, 2, 0), 0);
	EXPECT_EQ(col.setChannels(2, 1, 0), 1);
	EXPECT_EQ(col.setChannels(0, 0, 0), 1);
	EXPECT_EQ(col.setChannels(-1, -1, 0), 1);
	EXPECT_EQ(col.getChannelCount(), 2);
	EXPECT_EQ(col.setChannels(3, 3, 0), 0);
	EXPECT_EQ(col.getChannelCount(), 3);
	EXPECT_EQ(col.getLatency(), 4);
	EXPECT_EQ(col.setCollectSize(0), 1);
	EXPECT_EQ(col.getCollectSize(), 4);

	using T = typename TypeParam::Sample;
	Planar<T> in(3, 8), out(3, 8);
	col.reset();
	col.process(in.at(0), out.at(0), 3);
	EXPECT_EQ(col.setCollectSize(2), 0);
	EXPECT_EQ(col.getFillCount(), 0); // emptied: the old fill of 3 would pass the new block
	EXPECT_EQ(col.getLatency(), 2);
	col.process(in.at(0), out.at(0), 5);
	EXPECT_EQ(col.blocks, 2);
	col.release();

	// A block size below 1 is refused and never loops.
	EchoCollector<TypeParam> bad(1, 64, 0, 48000.0f);
	EXPECT_EQ(bad.prepare(), 1);
	bad.process(in.at(0), out.at(0), 8);
	EXPECT_EQ(bad.blocks, 0);
	bad.release();
}

TEST(CollectorFamilies, EachFamilyIgnoresTheOtherEntries)
{
	EchoCollector<Family32> f(1, 64, 2, 48000.0f);
	f.prepare();
	f.reset();
	double d[4] = {1, 2, 3, 4}, o[4] = {9, 9, 9, 9};
	double* dp[1] = {d};
	double* op[1] = {o};
	static_cast<Algo32::IAlgo<double>&>(f).process(dp, op, 4);
	EXPECT_EQ(f.blocks, 0);
	EXPECT_EQ(o[0], 9.0);
	EXPECT_EQ(f.getVersion(), 3);
	EXPECT_EQ(f.getReserved(), 0);
	f.release();

	EchoCollector<Family64> g(1, 64, 2, 48000.0f);
	g.prepare();
	g.reset();
	float x[4] = {1, 2, 3, 4}, y[4] = {9, 9, 9, 9};
	float* xp[1] = {x};
	float* yp[1] = {y};
	static_cast<Algo64::IAlgo<double>&>(g).process(xp, yp, 4);
	EXPECT_EQ(g.blocks, 0);
	EXPECT_EQ(y[0], 9.0f);
	EXPECT_EQ(g.getVersion(), 3);
	EXPECT_FALSE(g.setSampleRate(44100.0));
	EXPECT_EQ(g.getSampleRate(), 44100.0);
	EXPECT_EQ(g.setSpeakerArrangement(2, 2, 0, 3), 1);
	EXPECT_EQ(g.getMaxLatency(), g.getLatency());
	g.release();
}

namespace {
template <typename F>
class AuxEcho : public SampleCollectorAuxT<F>
{
public:
	using Sample = typename F::Sample;
	using SampleCollectorAuxT<F>::SampleCollectorAuxT;
	void processBlockAux(Sample** in, Sample** aux, Sample** out, int32_t n) override
	{
		for (int32_t i = 0; i < n; ++i)
			out[0][i] = in[0][i] + aux[0][i];
	}
};
} // namespace

TEST(CollectorAux, SideChainBlocksReachTheHookAndProcessDoesNot)
{
	AuxEcho<Family64> col(1, 64, 2, 48000.0f);
	col.prepare();
	col.reset();
	double in[6] = {1, 2, 3, 4, 5, 6}, aux[6] = {10, 20, 30, 40, 50, 60}, out[6] = {};
	double* ip[1] = {in};
	double* ap[1] = {aux};
	double* op[1] = {out};
	col.processSideChain(ip, ap, op, 6);
	const double want[6] = {0, 0, 11, 22, 33, 44};
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(out[i], want[i]);
	col.reset();
	col.process(ip, op, 4);
	EXPECT_EQ(out[2], 0.0);
	col.release();
}
