// Single-precision complex FFT passes: the natural-order transform whose first pass gathers in
// bit-reversed order, and the in-place transform of an already bit-reversed array. Mixed
// radix-4/radix-8 decimation in time on split blocks of 8, eight butterflies per vector step.
#include "signal/primitives/fft/sigFftPasses.h"
#include "signal/primitives/fft/sigFftLanes.h"

#include <bit>

namespace SIG_NS
{
namespace
{
using namespace fftLanes;
using CF = Cx<F8>;

// One ulp above the float nearest to sqrt(1/2); the passes are defined with this value.
constexpr float kH = std::bit_cast<float>(0x3F3504F4u);
constexpr float kNegH = std::bit_cast<float>(0xBF3504F4u);

// Passes of span up to this run block by block (2048 positions = 16 KiB of split blocks).
constexpr int64_t kBlock = 2048;

// The passes after the first span-4 pass, in the order the twiddle table's sections follow.
int planPasses(int m, const float* twiddles, Pass<float>* passes)
{
	int count = 0;
	int s = 2;
	const float* section = twiddles;
	while (s < m)
	{
		const int rem = m - s;
		const bool radix8 = rem == 3 || (rem > 4 && s > 2 && m <= 11) || (s == 4 && (m & 1));
		const int64_t dist = int64_t(1) << s;
		passes[count++] = {radix8 ? 8 : 4, dist, section};
		section += s == 2 ? 24 : (radix8 ? 14 : 6) * dist;
		s += radix8 ? 3 : 2;
	}
	return count;
}

inline CF loadCx(const float* work, int64_t pos) { return {load(work + 2 * pos), load(work + 2 * pos + 8)}; }

template <Out O>
inline void storeCx(float* base, int64_t pos, CF y)
{
	float* p = base + 2 * pos;
	if constexpr (O == Out::Work)
	{
		store(p, y.re);
		store(p + 8, y.im);
	}
	else if constexpr (O == Out::Split)
	{
		storeU(p, y.re);
		storeU(p + 8, y.im);
	}
	else
		interleave(p, y.re, y.im);
}

// Runs one eight-butterfly step of a twiddled radix-4 or radix-8 pass at position x (all its inputs
// are loaded before any output is stored, so out may be the work array itself).
template <bool Inv, int R, Out O>
SIG_FFT_INLINE void twiddledStep(const float* work, float* out, int64_t x, int64_t dist, const float* tw)
{
	CF u[R];
	u[0] = loadCx(work, x);
#pragma GCC unroll 8
	for (int t = 1; t < R; ++t)
	{
		const int p = R == 4 ? kRev2[t] : kRev3[t];
		u[t] = twiddle<Inv>(loadCx(work, x + p * dist), load(tw + 16 * (t - 1)), load(tw + 16 * (t - 1) + 8));
	}
	CF y[R];
	if constexpr (R == 4)
		radix4<Inv>(u[0], u[2], u[1], u[3], y);
	else
		radix8<Inv>(u, splat(kH), splat(kNegH), y);
#pragma GCC unroll 8
	for (int q = 0; q < R; ++q)
		storeCx<O>(out, x + q * dist, y[q]);
}

template <bool Inv, int R, Out O>
void twiddledPass(const float* work, float* out, int64_t begin, int64_t end, int64_t dist, const float* section)
{
	const int64_t groupFloats = R == 4 ? 48 : 112;
	for (int64_t b = begin; b < end; b += R * dist)
		for (int64_t k = 0; k < dist; k += 8)
			twiddledStep<Inv, R, O>(work, out, b + k, dist, section + groupFloats * (k >> 3));
}

// The span-16 pass: split blocks of 4 in, split blocks of 8 out; two groups of 16 positions per step.
template <bool Inv>
void span16Pass(float* work, int64_t begin, int64_t end, const float* section)
{
	const F8 c1 = load4Twice(section), s1 = load4Twice(section + 4);
	const F8 c2 = load4Twice(section + 8), s2 = load4Twice(section + 12);
	const F8 c3 = load4Twice(section + 16), s3 = load4Twice(section + 20);
	for (int64_t b = begin; b < end; b += 32)
	{
		float* p = work + 2 * b;
		CF v[4];
		#pragma GCC unroll 8
		for (int i = 0; i < 4; ++i)
		{
			const F8 first = load(p + 8 * i), second = load(p + 32 + 8 * i);
			v[i] = {joinLow(first, second), joinHigh(first, second)};
		}
		CF y[4];
		radix4<Inv>(v[0], twiddle<Inv>(v[1], c2, s2), twiddle<Inv>(v[2], c1, s1), twiddle<Inv>(v[3], c3, s3), y);
		store(p, joinLow(y[0].re, y[1].re));
		store(p + 8, joinLow(y[0].im, y[1].im));
		store(p + 16, joinLow(y[2].re, y[3].re));
		store(p + 24, joinLow(y[2].im, y[3].im));
		store(p + 32, joinHigh(y[0].re, y[1].re));
		store(p + 40, joinHigh(y[0].im, y[1].im));
		store(p + 48, joinHigh(y[2].re, y[3].re));
		store(p + 56, joinHigh(y[2].im, y[3].im));
	}
}

template <bool Inv>
void runPass(const Pass<float>& pass, float* work, int64_t begin, int64_t end)
{
	if (pass.dist == 4)
		span16Pass<Inv>(work, begin, end, pass.section);
	else if (pass.radix == 4)
		twiddledPass<Inv, 4, Out::Work>(work, work, begin, end, pass.dist, pass.section);
	else
		twiddledPass<Inv, 8, Out::Work>(work, work, begin, end, pass.dist, pass.section);
}

template <bool Inv, Out O>
void runLastPass(const Pass<float>& pass, const float* work, float* out, int64_t n)
{
	if (pass.radix == 4)
		twiddledPass<Inv, 4, O>(work, out, 0, n, pass.dist, pass.section);
	else
		twiddledPass<Inv, 8, O>(work, out, 0, n, pass.dist, pass.section);
}

// Butterfly j's four outputs as one split block of 4, for the eight butterflies of a step (lane i
// of the inputs): row i of the transposed result is the 32-byte block of lane i.
template <bool Inv>
SIG_FFT_INLINE void span4Butterflies(CF a, CF b, CF c, CF d, F8 rows[8])
{
	CF y[4];
	radix4<Inv>(a, b, c, d, y);
	rows[0] = y[0].re;
	rows[1] = y[1].re;
	rows[2] = y[2].re;
	rows[3] = y[3].re;
	rows[4] = y[0].im;
	rows[5] = y[1].im;
	rows[6] = y[2].im;
	rows[7] = y[3].im;
	transpose8(rows);
}

// First pass of the natural-order kernels: butterfly j takes x[r], x[r+n/2], x[r+n/4], x[r+3n/4]
// with r = rev(j). A step reads eight consecutive r from each quarter, twice (r and r + n/8), and
// its lane i belongs to butterfly 2t + run + rev_3(i)·n/32; the order table gives the next r.
template <bool Inv>
void gatherPass(const float* src, float* work, int64_t n, const int32_t* orderTable)
{
	const int64_t laneStride = n / 32;
	int64_t o = 0;
	for (int64_t t = 0;;)
	{
		for (int run = 0; run < 2; ++run)
		{
			const int64_t r = o + run * (n / 8);
			CF a, b, c, d;
			deinterleave(src + 2 * r, a.re, a.im);
			deinterleave(src + 2 * (r + n / 2), b.re, b.im);
			deinterleave(src + 2 * (r + n / 4), c.re, c.im);
			deinterleave(src + 2 * (r + 3 * n / 4), d.re, d.im);
			F8 rows[8];
			span4Butterflies<Inv>(a, b, c, d, rows);
			const int64_t j = 2 * t + run;
			#pragma GCC unroll 8
			for (int i = 0; i < 8; ++i)
				store(work + 8 * (j + kRev3[i] * laneStride), rows[i]);
		}
		++t;
		const int32_t next = orderTable[16 * t];
		if (next == 0)
			break;
		o = 4 * int64_t(next);
	}
}

// First pass of the bit-reversed kernels over positions [begin, end): butterfly j takes the four
// consecutive values 4j .. 4j+3.
template <bool Inv>
void span4Pass(const float* data, float* work, int64_t begin, int64_t end)
{
	for (int64_t j = begin / 4; j < end / 4; j += 8)
	{
		const float* p = data + 8 * j;
		_mm_prefetch(reinterpret_cast<const char*>(p) + 512, _MM_HINT_T0);
		F8 in[8];
		#pragma GCC unroll 8
		for (int i = 0; i < 8; ++i)
			in[i] = loadU(p + 8 * i);
		transpose8(in);
		F8 rows[8];
		span4Butterflies<Inv>({in[0], in[1]}, {in[2], in[3]}, {in[4], in[5]}, {in[6], in[7]}, rows);
		#pragma GCC unroll 8
		for (int i = 0; i < 8; ++i)
			store(work + 8 * (j + i), rows[i]);
	}
}

template <bool Inv>
void passes(const float* src, float* dst, int64_t n, const float* twiddles, const int32_t* orderTable, float* buffer)
{
	float* work = (dst != src && isAligned32(dst)) ? dst : buffer;
	Pass<float> plan[32];
	const int count = planPasses(log2Of(n), twiddles, plan);
	gatherPass<Inv>(src, work, n, orderTable);
	int next = 0;
	if (n > kBlock)
	{
		while (plan[next].span() <= kBlock)
			++next;
		for (int64_t b = 0; b < n; b += kBlock)
			for (int i = 0; i < next; ++i)
				runPass<Inv>(plan[i], work, b, b + kBlock);
	}
	for (; next < count - 1; ++next)
		runPass<Inv>(plan[next], work, 0, n);
	runLastPass<Inv, Out::Pairs>(plan[count - 1], work, dst, n);
}

template <bool Inv>
void bitRevInPlace(float* data, int64_t n, const float* twiddles, float* buffer, int32_t outForm)
{
	float* work = isAligned32(data) ? data : buffer;
	Pass<float> plan[32];
	const int count = planPasses(log2Of(n), twiddles, plan);
	int next = 0;
	while (plan[next].span() <= kBlock)
		++next;
	for (int64_t b = 0; b < n; b += kBlock)
	{
		span4Pass<Inv>(data, work, b, b + kBlock);
		for (int i = 0; i < next; ++i)
			runPass<Inv>(plan[i], work, b, b + kBlock);
	}
	for (; next < count - 1; ++next)
		runPass<Inv>(plan[next], work, 0, n);
	if (outForm == 1)
		runLastPass<Inv, Out::Pairs>(plan[count - 1], work, data, n);
	else
		runLastPass<Inv, Out::Split>(plan[count - 1], work, data, n);
}

}  // namespace

void sigFftFwdPassesF32(const float* src, float* dst, int64_t n, const float* twiddles, const int32_t* orderTable,
                        float* buffer)
{
	passes<false>(src, dst, n, twiddles, orderTable, buffer);
}

void sigFftInvPassesF32(const float* src, float* dst, int64_t n, const float* twiddles, const int32_t* orderTable,
                        float* buffer)
{
	passes<true>(src, dst, n, twiddles, orderTable, buffer);
}

void sigFftFwdBitRevInPlaceF32(float* data, int64_t n, const float* twiddles, float* buffer, int32_t outForm)
{
	bitRevInPlace<false>(data, n, twiddles, buffer, outForm);
}

void sigFftInvBitRevInPlaceF32(float* data, int64_t n, const float* twiddles, float* buffer, int32_t outForm)
{
	bitRevInPlace<true>(data, n, twiddles, buffer, outForm);
}

}  // namespace SIG_NS
