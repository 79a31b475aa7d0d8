// Frame geometry, warm-up stages, suspension and overlap-add of the overlapping frames.
#include "signal/dsp/Ols.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvellan::DSP;

namespace {

template <typename F>
class LengthRecorder : public OverlapT<F>
{
public:
	using Sample = typename F::Sample;
	using OverlapT<F>::OverlapT;
	void processFrame(Sample** frame, int32_t length) override
	{
		lengths.push_back(length);
		frames.emplace_back(frame[0], frame[0] + this->getOverlap() + this->getHop());
	}
	int32_t keepCount() const { return this->keep; }
	int32_t copies() const { return this->copyCount; }
	int32_t offset() const { return this->copyOffset; }
	std::vector<int32_t> lengths;
	std::vector<std::vector<Sample>> frames;
};

template <typename F>
class Identity : public OverlapOutT<F>
{
public:
	using Sample = typename F::Sample;
	using OverlapOutT<F>::OverlapOutT;
	void processFrame(Sample**, int32_t) override { ++calls; }
	int calls = 0;
};

template <typename F>
struct Frames : ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(Frames, Families);

template <typename T>
void feed(SampleCollectorT<T>& col, int total, int chunk, std::vector<typename T::Sample>& out,
		  const std::vector<typename T::Sample>& in)
{
	out.assign(in.size(), 0);
	for (int pos = 0; pos < total; pos += chunk)
	{
		const int n = std::min(chunk, total - pos);
		typename T::Sample* ip[1] = {const_cast<typename T::Sample*>(in.data()) + pos};
		typename T::Sample* op[1] = {out.data() + pos};
		col.process(ip, op, n);
	}
}

} // namespace

TYPED_TEST(Frames, LoudnessGeometryGrowsValidLengths)
{
	LengthRecorder<TypeParam> ov(1, 4096, 19200, 14400, 48000.0f);
	EXPECT_EQ(ov.getLatency(), 19200);
	EXPECT_EQ(ov.keepCount(), 9600);
	EXPECT_EQ(ov.copies(), 4800);
	EXPECT_EQ(ov.offset(), 0);
	ov.prepare();
	EXPECT_EQ(ov.getLatency(), 4800);
	ov.reset();
	std::vector<typename TypeParam::Sample> in(4800 * 5, 0.5), out;
	feed(ov, int(in.size()), 4096, out, in);
	EXPECT_EQ(ov.lengths, (std::vector<int32_t>{4800, 9600, 14400, 19200, 19200}));
	ov.reset();
	ov.lengths.clear();
	feed(ov, 4800, 4800, out, in);
	EXPECT_EQ(ov.lengths, (std::vector<int32_t>{4800}));
	for (auto v : out)
		ASSERT_EQ(v, 0); // analysis only
	ov.release();
}

TYPED_TEST(Frames, WarmUpStagesAndHistory)
{
	using T = typename TypeParam::Sample;
	std::vector<T> in(40), out;
	for (size_t i = 0; i < in.size(); ++i)
		in[i] = T(i + 1);

	LengthRecorder<TypeParam> a(1, 64, 8, 6, 48000.0f);
	EXPECT_EQ(a.keepCount(), 4);
	a.prepare();
	a.reset();
	feed(a, 10, 3, out, in);
	EXPECT_EQ(a.lengths, (std::vector<int32_t>{2, 4, 6, 8, 8}));
	EXPECT_EQ(a.frames[4], (std::vector<T>{3, 4, 5, 6, 7, 8, 9, 10}));
	a.release();

	LengthRecorder<TypeParam> b(1, 64, 8, 2, 48000.0f);
	EXPECT_EQ(b.keepCount(), 0);
	EXPECT_EQ(b.copies(), 2);
	EXPECT_EQ(b.offset(), 4);
	b.prepare();
	b.reset();
	feed(b, 18, 18, out, in);
	EXPECT_EQ(b.lengths, (std::vector<int32_t>{6, 8, 8}));
	EXPECT_EQ(b.frames[2], (std::vector<T>{11, 12, 13, 14, 15, 16, 17, 18}));
	b.release();

	LengthRecorder<TypeParam> c(1, 64, 4, 0, 48000.0f);
	c.prepare();
	c.reset();
	feed(c, 8, 8, out, in);
	EXPECT_EQ(c.lengths, (std::vector<int32_t>{4, 4}));
	EXPECT_TRUE(c.isSteady());
	c.release();
}

TYPED_TEST(Frames, SuspendedFramesFreezeAndInactiveClearsHistory)
{
	using T = typename TypeParam::Sample;
	std::vector<T> in(40, T(1)), out;
	LengthRecorder<TypeParam> a(1, 64, 8, 6, 48000.0f);
	a.prepare();
	a.reset();
	a.setSuspended(true);
	feed(a, 6, 6, out, in);
	EXPECT_TRUE(a.lengths.empty());
	a.setSuspended(false);
	feed(a, 8, 8, out, in);
	EXPECT_EQ(a.lengths, (std::vector<int32_t>{2, 4, 6, 8}));
	a.setActive(false);
	a.lengths.clear();
	feed(a, 2, 2, out, in);
	ASSERT_EQ(a.lengths, (std::vector<int32_t>{8}));
	EXPECT_EQ(a.frames.back(), (std::vector<T>{0, 0, 0, 0, 0, 0, 1, 1}));
	a.release();
}

TYPED_TEST(Frames, OverlapAddOfAnIdentityHook)
{
	using T = typename TypeParam::Sample;
	std::vector<T> in(64), out;
	for (size_t i = 0; i < in.size(); ++i)
		in[i] = T(i + 1);
	Identity<TypeParam> ola(1, 64, 4, 2, 48000.0f);
	ASSERT_EQ(ola.prepare(), 0);
	ola.reset();
	feed(ola, 64, 5, out, in);
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(out[size_t(i)], 0) << i;
	EXPECT_EQ(out[6], in[0]);
	EXPECT_EQ(out[7], in[1]);
	for (size_t i = 8; i < in.size(); ++i)
		EXPECT_EQ(out[i], 2 * in[i - 6]) << i;
	ola.release();

	Identity<TypeParam> four(1, 64, 8, 6, 48000.0f);
	four.prepare();
	four.reset();
	feed(four, 64, 7, out, in);
	for (size_t i = 20; i < in.size(); ++i)
		EXPECT_EQ(out[i], 4 * in[i - 10]) << i;
	four.release();
}

TYPED_TEST(Frames, OverlapOutRefusesLossyLayouts)
{
	using T = typename TypeParam::Sample;
	Identity<TypeParam> lossy(1, 64, 8, 2, 48000.0f);
	EXPECT_EQ(lossy.prepare(), 1);
	std::vector<T> in(16, T(1)), out;
	feed(lossy, 16, 16, out, in);
	EXPECT_EQ(lossy.calls, 0);
	lossy.release();

	Identity<TypeParam> ok(2, 64, 8, 4, 48000.0f);
	EXPECT_EQ(ok.setChannels(3, 3, 0), 1); // more than the accumulator holds
	EXPECT_EQ(ok.setFrameLayout(8, 2), 1);
	EXPECT_EQ(ok.setFrameLayout(6, 4), 0);
	EXPECT_EQ(ok.getLatency(), 6);
}

namespace {
template <typename F>
class SumAux : public OverlapOutAuxT<F>
{
public:
	using Sample = typename F::Sample;
	using OverlapOutAuxT<F>::OverlapOutAuxT;
	void processFrameAux(Sample** frame, Sample** aux, int32_t) override
	{
		for (int32_t i = 0; i < this->getOverlap() + this->getHop(); ++i)
			frame[0][i] += aux[0][i];
	}
};

template <typename F>
class MultiRecorder : public SampleCollectorMultiAuxT<F>
{
public:
	using Sample = typename F::Sample;
	using SampleCollectorMultiAuxT<F>::SampleCollectorMultiAuxT;
	void processBlockMultiAux(Sample** in, Sample*** aux, Sample** out, int32_t n) override
	{
		for (int32_t i = 0; i < n; ++i)
			out[0][i] = in[0][i] + aux[0][0][i] + aux[1][0][i];
	}
};
} // namespace

TYPED_TEST(Frames, SideChainOverlapAddAndMultiBusCollector)
{
	using T = typename TypeParam::Sample;
	SumAux<TypeParam> ola(1, 64, 4, 2, 48000.0f);
	EXPECT_EQ(ola.getLatency(), 4);
	ASSERT_EQ(ola.prepare(), 0);
	EXPECT_EQ(ola.getLatency(), 2);
	ola.reset();
	std::vector<T> in(32), aux(32), out(32);
	for (size_t i = 0; i < in.size(); ++i)
	{
		in[i] = T(i + 1);
		aux[i] = T(100 * (i + 1));
	}
	for (size_t pos = 0; pos < in.size(); pos += 3)
	{
		const int32_t n = int32_t(std::min<size_t>(3, in.size() - pos));
		T* ip[1] = {in.data() + pos};
		T* ap[1] = {aux.data() + pos};
		T* op[1] = {out.data() + pos};
		ola.processSideChain(ip, ap, op, n);
	}
	for (size_t i = 8; i < in.size(); ++i)
		EXPECT_EQ(out[i], 2 * (in[i - 6] + aux[i - 6])) << i;
	ola.release();

	MultiRecorder<TypeParam> multi(1, 64, 2, 2, 48000.0f);
	ASSERT_EQ(multi.prepare(), 0);
	multi.reset();
	T a0[4] = {1, 2, 3, 4}, a1[4] = {10, 20, 30, 40}, x[4] = {100, 200, 300, 400}, y[4] = {};
	T* bus0[1] = {a0};
	T* bus1[1] = {a1};
	T** buses[2] = {bus0, bus1};
	T* xp[1] = {x};
	T* yp[1] = {y};
	multi.collectMultiAux(xp, buses, yp, 4);
	EXPECT_EQ(y[2], T(111));
	EXPECT_EQ(y[3], T(222));
	EXPECT_EQ(multi.setChannels(2, 2, 0), 0); // reallocates every bus
	multi.release();
}
