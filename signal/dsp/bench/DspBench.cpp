// Benchmarks of the DSP library against the primitive calls or copies they wrap: each row is
// the ratio of our time to the baseline's, with its goal and bar. Run by `make bench` only.
#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "signal/dsp/ButterworthFilterDesign.h"
#include "signal/dsp/CFxRbjFilter.h"
#include "signal/dsp/Delay.h"
#include "signal/dsp/IIRBiQuadFilter.h"
#include "signal/dsp/SampleCollector.h"
#include "signal/dsp/UpsamplerSinc.h"

using namespace Morvellan::DSP;

namespace {

// One round, long enough to swamp the clock's resolution.
double seconds1(const std::function<void()>& body, int reps)
{
	const auto t0 = std::chrono::steady_clock::now();
	for (int i = 0; i < reps; ++i)
		body();
	const auto t1 = std::chrono::steady_clock::now();
	return std::chrono::duration<double>(t1 - t0).count() / reps;
}

// Ours and the baseline timed in alternating rounds, so a busy machine slows both alike.
struct Pair
{
	double ours, base;
};
Pair compare(const std::function<void()>& ours, const std::function<void()>& base, int reps)
{
	Pair best{1e30, 1e30};
	for (int round = 0; round < 15; ++round)
	{
		best.ours = std::min(best.ours, seconds1(ours, reps));
		best.base = std::min(best.base, seconds1(base, reps));
	}
	return best;
}

int failures = 0;

// A body and its repetitions per round, timed when its row is reported.
struct Timed
{
	std::function<void()> body;
	int reps;
};
Timed seconds(std::function<void()> body, int reps)
{
	return {std::move(body), reps};
}

void row(const char* name, const char* baseline, const Timed& oursBody, const Timed& baseBody, double goal, double bar)
{
	const Pair t = compare(oursBody.body, baseBody.body, oursBody.reps);
	const double ours = t.ours, base = t.base;
	const double ratio = ours / base;
	const char* verdict = ratio <= goal ? "goal" : (ratio <= bar ? "bar" : "FAIL");
	if (ratio > bar)
		++failures;
	std::printf("%-34s vs %-30s %8.3f us %8.3f us  ratio %5.2f  (goal %.2f, bar %.2f) %s\n", name, baseline,
				ours * 1e6, base * 1e6, ratio, goal, bar, verdict);
}

template <typename T>
volatile T sink;

class CopyCollector : public Algo32::SampleCollector
{
public:
	using Algo32::SampleCollector::SampleCollector;
	void processBlock(float** in, float** out, int32_t n) override { std::memcpy(out[0], in[0], size_t(n) * 4); }
};

void upsampling()
{
	const int n = 1024;
	Algo32::UpsamplerSinc up(n, 48000.0, 4.0f);
	up.prepare();
	up.reset();
	std::vector<float> x(n);
	for (int i = 0; i < n; ++i)
		x[size_t(i)] = std::sin(0.01f * float(i));
	const Timed ours = seconds([&] { sink<float> = up.upsample(x.data(), n)[7]; }, 200);

	int specSize, bufSize;
	sigFirGetBufferSizes(512, 13, &specSize, &bufSize);
	uint8_t* spec = sigMallocBytes(specSize);
	uint8_t* buf = sigMallocBytes(bufSize);
	sigFirInitF32(up.getKernel(), 81, 1, spec);
	float* stuffed = sigMallocF32(4 * n);
	float* out = sigMallocF32(4 * n);
	std::vector<float> delay(511, 0.0f);
	std::memset(stuffed, 0, sizeof(float) * 4 * n);
	for (int i = 0; i < n; ++i)
		stuffed[4 * i] = x[size_t(i)];
	const Timed base = seconds([&] { sigFirFilterF32(stuffed, out, 4 * n, spec, delay.data(), delay.data(), buf); }, 200);
	row("UpsamplerSinc x4, 1024", "sigFirFilterF32 on stuffed", ours, base, 1.1, 1.3);
	sigFree(spec);
	sigFree(buf);
	sigFree(stuffed);
	sigFree(out);
	up.release();
}

void biquads()
{
	const int n = 4096;
	std::vector<float> x(n), y(n);
	std::vector<double> xd(n), yd(n);
	for (int i = 0; i < n; ++i)
		xd[size_t(i)] = x[size_t(i)] = std::sin(0.05f * float(i));

	Algo32::RBJFilter::CFxRbjFilter rbj;
	rbj.design(0, false, 1000.0, 48000.0, 0.7071, 0.0);
	const Timed ours = seconds([&] { rbj.process(x.data(), y.data(), n); }, 500);
	const Timed base = seconds([&] { rbj.biquad.filter(x.data(), y.data(), n); }, 500);
	row("CFxRbjFilter (float), 4096", "sigIirFilterF32", ours, base, 1.1, 1.3);

	Algo64::RBJFilter::CFxRbjFilter rbj64;
	rbj64.design(0, false, 1000.0, 48000.0, 0.7071, 0.0);
	const Timed ours64 = seconds([&] { rbj64.process(xd.data(), yd.data(), n); }, 500);
	const Timed base64 = seconds([&] { rbj64.biquad.filter(xd.data(), yd.data(), n); }, 500);
	row("CFxRbjFilter (double), 4096", "sigIirFilterF64", ours64, base64, 1.1, 1.3);

	Morvellan::DSP::Tool::Filter::IIRBiQuadFilter<8, float> cascade;
	for (int s = 0; s < 8; ++s)
	{
		const float t[6] = {0.1f, 0.2f, 0.1f, 1.0f, -0.9f, 0.3f};
		std::copy(t, t + 6, cascade.taps + 6 * s);
	}
	cascade.initialize();
	int size = 0;
	sigIirBiquadGetStateSizeF32(8, &size);
	uint8_t* mem = sigMallocBytes(size);
	sigIirState* state = nullptr;
	sigIirBiquadInitF32(&state, cascade.taps, 8, nullptr, mem);
	const Timed oursC = seconds([&] { cascade.filter(x.data(), y.data(), n); }, 300);
	const Timed baseC = seconds([&] { sigIirFilterF32(x.data(), y.data(), n, state); }, 300);
	row("IIRBiQuadFilter<8>, 4096", "sigIirFilterF32 (8 sections)", oursC, baseC, 1.1, 1.3);
	sigFree(mem);
	cascade.release();
}

void copies()
{
	const int n = 4096;
	std::vector<float> x(n, 0.5f), y(n);
	Algo32::DelayPow2 delay(n, 48000.0, 50.0f);
	delay.setDelaySamples(1000);
	const Timed ours = seconds([&] { delay.processBlock(x.data(), y.data(), n); }, 2000);
	const Timed base = seconds([&] { std::memcpy(y.data(), x.data(), sizeof(float) * n); sink<float> = y[5]; }, 2000);
	row("DelayPow2, 4096", "memcpy", ours, base, 1.5, 2.5);

	Algo64::DelayPow2 delay64(n, 48000.0, 50.0f);
	delay64.setDelaySamples(1000);
	std::vector<double> xd(n, 0.5), yd(n);
	const Timed ours64 = seconds([&] { delay64.processBlock(xd.data(), yd.data(), n); }, 2000);
	const Timed base64 = seconds([&] { std::memcpy(yd.data(), xd.data(), sizeof(double) * n); sink<double> = yd[5]; }, 2000);
	row("DelayPow2 (double), 4096", "memcpy", ours64, base64, 1.5, 2.5);

	CopyCollector col(1, n, 1024, 48000.0f);
	col.prepare();
	col.reset();
	float* in[1] = {x.data()};
	float* out[1] = {y.data()};
	const Timed oursC = seconds([&] { col.process(in, out, n); }, 2000);
	// The collector moves each sample twice in and out: compare with those copies.
	std::vector<float> block(n);
	const Timed baseC = seconds([&] {
		std::memcpy(block.data(), x.data(), sizeof(float) * n);
		std::memcpy(y.data(), block.data(), sizeof(float) * n);
		sink<float> = y[5];
	}, 2000);
	row("SampleCollector in/out, 4096", "memcpy in + out", oursC, baseC, 1.5, 2.5);
	col.release();
}

void design()
{
	using Design = Morvellan::DSP::Tool::Filter::ButterworthFilterDesign<float>;
	Design d;
	d.order = 16;
	d.capacity = 16;
	d.bandType = Design::LowPass;
	d.outputForm = Design::Sections;
	d.initialize();
	const Timed ours = seconds([&] { d.design(0.5f, 0.0f, 1.0f, 0.0f, 0.0f); }, 200);

	// The same BLAS/LAPACK work inline on the same model: the analogue low-pass at the
	// pre-warped edge (4 tan(pi Wn / 2) = 4 for Wn 0.5), then the bilinear transform's inverse and
	// products and the eigenvalues.
	Design analogue;
	analogue.order = 16;
	analogue.capacity = 16;
	analogue.bandType = Design::LowPass;
	analogue.outputForm = Design::StateSpace;
	analogue.analog = true;
	analogue.initialize();
	analogue.design(4.0f, 0.0f, 1.0f, 0.0f, 0.0f);
	const int n = 16;
	std::vector<float> a(n * n), t1(n * n), t2(n * n), r(n * n), b(n), x(n), c(n), work(n * n), scale(n + 1),
		tau(n + 1), wr(256), wi(256);
	std::vector<lapack_int> piv(n);
	std::copy(analogue.A.data, analogue.A.data + n * n, a.begin());
	std::copy(analogue.B.data, analogue.B.data + n, b.begin());
	std::copy(analogue.C.data, analogue.C.data + n, c.begin());
	analogue.release();
	const Timed base = seconds([&] {
		for (int i = 0; i < n * n; ++i)
		{
			t2[size_t(i)] = (i % (n + 1) == 0 ? 1.0f : 0.0f) - a[size_t(i)] * 0.25f;
			t1[size_t(i)] = (i % (n + 1) == 0 ? 1.0f : 0.0f) + a[size_t(i)] * 0.25f;
		}
		LAPACKE_sgetrf(LAPACK_ROW_MAJOR, n, n, t2.data(), n, piv.data());
		LAPACKE_sgetri(LAPACK_ROW_MAJOR, n, t2.data(), n, piv.data());
		cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, 1, n, n, 1.0f, c.data(), n, t2.data(), n, 0.0f, x.data(), n);
		cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, 1, n, 1.0f, t2.data(), n, b.data(), 1, 0.0f, x.data(), 1);
		cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0f, t2.data(), n, t1.data(), n, 0.0f, r.data(), n);
		std::copy(r.begin(), r.end(), work.begin());
		lapack_int ilo, ihi;
		LAPACKE_sgebal(LAPACK_ROW_MAJOR, 'B', n, work.data(), n, &ilo, &ihi, scale.data());
		LAPACKE_sgehrd(LAPACK_ROW_MAJOR, n, ilo, ihi, work.data(), n, tau.data());
		float z = 0;
		LAPACKE_shseqr(LAPACK_ROW_MAJOR, 'E', 'N', n, ilo, ihi, work.data(), n, wr.data(), wi.data(), &z, n);
	}, 200);
	row("Butterworth order 16, sections", "the cblas/LAPACKE calls inline", ours, base, 1.2, 2.0);
	d.release();
}

} // namespace

void loudnessBenchmarks();
extern int loudnessBenchFailures;

int main()
{
	initSignalPrimitivesOnce();
	upsampling();
	biquads();
	copies();
	design();
	loudnessBenchmarks();
	failures += loudnessBenchFailures;
	std::printf(failures == 0 ? "all rows within their bars\n" : "%d row(s) above their bar\n", failures);
	return failures == 0 ? 0 : 1;
}
