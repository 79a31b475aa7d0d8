// Double-precision complex FFT passes: the natural-order transform whose first pass gathers in
// bit-reversed order, and the in-place transform of an already bit-reversed array. Mixed
// radix-4/radix-8 decimation in time on split blocks of 4, four butterflies per vector step.
#include "signal/primitives/fft/sigFftPasses.h"
#include "signal/primitives/fft/sigFftLanes.h"

#include <bit>

namespace SIG_NS
{
namespace
{
using namespace fftLanes;
using CD = Cx<D4>;

// One ulp below the double nearest to sqrt(1/2); the passes are defined with this value.
constexpr double kH = std::bit_cast<double>(0x3FE6A09E667F3BCCull);
constexpr double kNegH = std::bit_cast<double>(0xBFE6A09E667F3BCCull);

// Passes run block by block up to this span (1024 positions = 16 KiB of split blocks).
constexpr int64_t kBlock = 1024;

inline int firstRadix(int m) { return (m <= 4 || m >= 11) ? 4 : 8; }

// The passes after the first, in the order the twiddle table's sections follow.
int planPasses(int m, const double* twiddles, Pass<double>* passes)
{
	int count = 0;
	int s = firstRadix(m) == 4 ? 2 : 3;
	const double* section = twiddles;
	while (s < m)
	{
		const int rem = m - s;
		bool radix8 = false;
		if (rem != 2 && rem != 4)
			radix8 = m <= 10 || m == 13 || (m == 11 && s < 5) || ((m & 1) && m >= 15 && s != 8);
		const int64_t dist = int64_t(1) << s;
		passes[count++] = {radix8 ? 8 : 4, dist, section};
		section += 2 * (radix8 ? 7 : 3) * dist;
		s += radix8 ? 3 : 2;
	}
	return count;
}

inline CD loadCx(const double* work, int64_t pos) { return {load(work + 2 * pos), load(work + 2 * pos + 4)}; }

template <Out O>
inline void storeCx(double* base, int64_t pos, CD y)
{
	double* p = base + 2 * pos;
	if constexpr (O == Out::Work)
	{
		store(p, y.re);
		store(p + 4, y.im);
	}
	else if constexpr (O == Out::Split)
	{
		storeU(p, y.re);
		storeU(p + 4, y.im);
	}
	else
		interleave(p, y.re, y.im);
}

// One four-butterfly step of a twiddled pass at position x; all inputs are loaded before any output
// is stored, so out may be the work array itself.
template <bool Inv, int R, Out O>
SIG_FFT_INLINE void twiddledStep(const double* work, double* out, int64_t x, int64_t dist, const double* tw)
{
	CD u[R];
	u[0] = loadCx(work, x);
#pragma GCC unroll 8
	for (int t = 1; t < R; ++t)
	{
		const int p = R == 4 ? kRev2[t] : kRev3[t];
		u[t] = twiddle<Inv>(loadCx(work, x + p * dist), load(tw + 8 * (t - 1)), load(tw + 8 * (t - 1) + 4));
	}
	CD y[R];
	if constexpr (R == 4)
		radix4<Inv>(u[0], u[2], u[1], u[3], y);
	else
		radix8<Inv>(u, splat(kH), splat(kNegH), y);
#pragma GCC unroll 8
	for (int q = 0; q < R; ++q)
		storeCx<O>(out, x + q * dist, y[q]);
}

template <bool Inv, int R, Out O>
void twiddledPass(const double* work, double* out, int64_t begin, int64_t end, int64_t dist, const double* section)
{
	const int64_t groupDoubles = 8 * (R - 1);
	for (int64_t b = begin; b < end; b += R * dist)
		for (int64_t k = 0; k < dist; k += 4)
			twiddledStep<Inv, R, O>(work, out, b + k, dist, section + groupDoubles * (k >> 2));
}

template <bool Inv>
void runPass(const Pass<double>& pass, double* work, int64_t begin, int64_t end)
{
	if (pass.radix == 4)
		twiddledPass<Inv, 4, Out::Work>(work, work, begin, end, pass.dist, pass.section);
	else
		twiddledPass<Inv, 8, Out::Work>(work, work, begin, end, pass.dist, pass.section);
}

template <bool Inv, Out O>
void runLastPass(const Pass<double>& pass, const double* work, double* out, int64_t n)
{
	if (pass.radix == 4)
		twiddledPass<Inv, 4, O>(work, out, 0, n, pass.dist, pass.section);
	else
		twiddledPass<Inv, 8, O>(work, out, 0, n, pass.dist, pass.section);
}

// Four span-4 butterflies (one per lane); lane i's outputs become the split block stored at
// work + 8·pos[i].
template <bool Inv>
SIG_FFT_INLINE void span4Butterflies(CD a, CD b, CD c, CD d, double* work, const int64_t pos[4])
{
	CD y[4];
	radix4<Inv>(a, b, c, d, y);
	D4 re[4] = {y[0].re, y[1].re, y[2].re, y[3].re};
	D4 im[4] = {y[0].im, y[1].im, y[2].im, y[3].im};
	transpose4(re);
	transpose4(im);
	#pragma GCC unroll 8
	for (int i = 0; i < 4; ++i)
	{
		store(work + 8 * pos[i], re[i]);
		store(work + 8 * pos[i] + 4, im[i]);
	}
}

// Radix-4 gathering first pass: a step reads four consecutive r from each quarter; lane i belongs
// to butterfly k + rev_2(i)·n/16.
template <bool Inv>
void gatherPass4(const double* src, double* work, int64_t n, const int32_t* orderTable)
{
	int64_t o = 0;
	for (int64_t k = 0;;)
	{
		CD a, b, c, d;
		deinterleave(src + 2 * o, a.re, a.im);
		deinterleave(src + 2 * (o + n / 2), b.re, b.im);
		deinterleave(src + 2 * (o + n / 4), c.re, c.im);
		deinterleave(src + 2 * (o + 3 * n / 4), d.re, d.im);
		const int64_t pos[4] = {k, k + 2 * (n / 16), k + n / 16, k + 3 * (n / 16)};
		span4Butterflies<Inv>(a, b, c, d, work, pos);
		++k;
		const int32_t next = orderTable[4 * k];
		if (next == 0)
			break;
		o = 2 * int64_t(next);
	}
}

// Radix-8 butterfly of the first pass, with its own grouping (a3 and b3 negated relative to the
// twiddled butterfly); the inverse exchanges the formulas of y1/y7, y2/y6 and y3/y5.
template <bool Inv, class V>
SIG_FFT_INLINE void radix8First(const Cx<V> u[8], V h, Cx<V> y[8])
{
	using CD = Cx<V>;
	const CD a0 = u[0] + u[4], a1 = u[0] - u[4], a2 = u[6] + u[2], a3 = u[6] - u[2];
	const CD b0 = u[1] + u[5], b1 = u[1] - u[5], b2 = u[7] + u[3], b3 = u[7] - u[3];
	const V b3reH = b3.re * h, b1reH = b1.re * h, b3imH = b3.im * h, b1imH = b1.im * h;
	const CD e = {b3reH + b1reH, b3imH + b1imH};
	const CD f = {b3reH - b1reH, b3imH - b1imH};
	const CD sumA = a0 + a2, sumB = b2 + b0;
	y[0] = sumA + sumB;
	y[4] = sumA - sumB;
	const CD c = a0 - a2, d = b2 - b0;
	const CD y2 = {c.re - d.im, c.im + d.re}, y6 = {c.re + d.im, c.im - d.re};
	const CD p = a1 + e, mm = a1 - e;
	const V fa3im = f.im + a3.im, fa3re = f.re + a3.re;
	const V fm3im = f.im - a3.im, fm3re = f.re - a3.re;
	const CD y1 = {p.re - fa3im, p.im + fa3re}, y7 = {p.re + fa3im, p.im - fa3re};
	const CD y3 = {mm.re - fm3im, mm.im + fm3re}, y5 = {mm.re + fm3im, mm.im - fm3re};
	y[1] = Inv ? y7 : y1;
	y[7] = Inv ? y1 : y7;
	y[2] = Inv ? y6 : y2;
	y[6] = Inv ? y2 : y6;
	y[3] = Inv ? y5 : y3;
	y[5] = Inv ? y3 : y5;
}

// Radix-8 gathering first pass: step k takes r = o and o+1 from each eighth, for butterflies k and
// k + n/16, whose outputs fill one split block pair each. Two steps run per vector step (the next
// step's r follows from the order table), lanes k, k + n/16, k+1, k+1 + n/16; the count of steps,
// n/16, is even. The SSE2 build runs one step at a time, in two lanes.
#if SIG_BUILD == 0
template <bool Inv>
void gatherPass8(const double* src, double* work, int64_t n, const int32_t* orderTable)
{
	using CD2 = Cx<D2>;
	const D2 h = splat2(kH);
	int64_t o = 0;
	for (int64_t k = 0;;)
	{
		CD2 u[8];
		for (int t = 0; t < 8; ++t)
			deinterleave(src + 2 * (o + t * (n / 8)), u[t].re, u[t].im);
		CD2 y[8];
		radix8First<Inv>(u, h, y);
		double* w0 = work + 16 * k;
		double* w1 = work + 16 * (k + n / 16);
		for (int half = 0; half < 2; ++half)
		{
			const CD2* yy = y + 4 * half;
			const int base = 8 * half;
			_mm_store_pd(w0 + base + 0, _mm_unpacklo_pd(yy[0].re.v, yy[1].re.v));
			_mm_store_pd(w0 + base + 2, _mm_unpacklo_pd(yy[2].re.v, yy[3].re.v));
			_mm_store_pd(w0 + base + 4, _mm_unpacklo_pd(yy[0].im.v, yy[1].im.v));
			_mm_store_pd(w0 + base + 6, _mm_unpacklo_pd(yy[2].im.v, yy[3].im.v));
			_mm_store_pd(w1 + base + 0, _mm_unpackhi_pd(yy[0].re.v, yy[1].re.v));
			_mm_store_pd(w1 + base + 2, _mm_unpackhi_pd(yy[2].re.v, yy[3].re.v));
			_mm_store_pd(w1 + base + 4, _mm_unpackhi_pd(yy[0].im.v, yy[1].im.v));
			_mm_store_pd(w1 + base + 6, _mm_unpackhi_pd(yy[2].im.v, yy[3].im.v));
		}
		++k;
		const int32_t next = orderTable[4 * k];
		if (next == 0)
			break;
		o = next;
	}
}
#else
template <bool Inv>
void gatherPass8(const double* src, double* work, int64_t n, const int32_t* orderTable)
{
	const D4 h = splat(kH);
	int64_t o = 0;
	for (int64_t k = 0;;)
	{
		const int64_t o1 = orderTable[4 * (k + 1)];
		CD u[8];
#pragma GCC unroll 8
		for (int t = 0; t < 8; ++t)
			deinterleave(src + 2 * (o + t * (n / 8)), src + 2 * (o1 + t * (n / 8)), u[t].re, u[t].im);
		CD y[8];
		radix8First<Inv>(u, h, y);
		double* w0 = work + 16 * k;
		double* w1 = work + 16 * (k + n / 16);
#pragma GCC unroll 2
		for (int half = 0; half < 2; ++half)
		{
			const CD* yy = y + 4 * half;
			D4 re[4] = {yy[0].re, yy[1].re, yy[2].re, yy[3].re};
			D4 im[4] = {yy[0].im, yy[1].im, yy[2].im, yy[3].im};
			transpose4(re);
			transpose4(im);
			const int base = 8 * half;
			store(w0 + base, re[0]);
			store(w0 + base + 4, im[0]);
			store(w1 + base, re[1]);
			store(w1 + base + 4, im[1]);
			store(w0 + 16 + base, re[2]);
			store(w0 + 16 + base + 4, im[2]);
			store(w1 + 16 + base, re[3]);
			store(w1 + 16 + base + 4, im[3]);
		}
		k += 2;
		const int32_t next = orderTable[4 * k];
		if (next == 0)
			break;
		o = next;
	}
}
#endif

// First pass of the bit-reversed kernels over positions [begin, end): butterfly j takes the four
// consecutive values 4j .. 4j+3.
template <bool Inv>
void span4Pass(const double* data, double* work, int64_t begin, int64_t end)
{
	for (int64_t j = begin / 4; j < end / 4; j += 4)
	{
		const double* p = data + 8 * j;
		_mm_prefetch(reinterpret_cast<const char*>(p) + 512, _MM_HINT_T0);
		_mm_prefetch(reinterpret_cast<const char*>(p) + 576, _MM_HINT_T0);
		D4 lo[4], hi[4];
		#pragma GCC unroll 8
		for (int i = 0; i < 4; ++i)
		{
			lo[i] = loadU(p + 8 * i);
			hi[i] = loadU(p + 8 * i + 4);
		}
		transpose4(lo);
		transpose4(hi);
		const int64_t pos[4] = {j, j + 1, j + 2, j + 3};
		span4Butterflies<Inv>({lo[0], lo[1]}, {lo[2], lo[3]}, {hi[0], hi[1]}, {hi[2], hi[3]}, work, pos);
	}
}

template <bool Inv>
void passes(const double* src, double* dst, int64_t n, const double* twiddles, const int32_t* orderTable,
            double* buffer)
{
	double* work = (dst != src && isAligned32(dst)) ? dst : buffer;
	const int m = log2Of(n);
	Pass<double> plan[32];
	const int count = planPasses(m, twiddles, plan);
	if (firstRadix(m) == 4)
		gatherPass4<Inv>(src, work, n, orderTable);
	else
		gatherPass8<Inv>(src, work, n, orderTable);
	int next = 0;
	if (n >= 2 * kBlock)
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
void bitRevInPlace(double* data, int64_t n, const double* twiddles, double* buffer, int32_t outForm)
{
	double* work = isAligned32(data) ? data : buffer;
	Pass<double> plan[32];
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

void sigFftFwdPassesF64(const double* src, double* dst, int64_t n, const double* twiddles, const int32_t* orderTable,
                        double* buffer)
{
	passes<false>(src, dst, n, twiddles, orderTable, buffer);
}

void sigFftInvPassesF64(const double* src, double* dst, int64_t n, const double* twiddles, const int32_t* orderTable,
                        double* buffer)
{
	passes<true>(src, dst, n, twiddles, orderTable, buffer);
}

void sigFftFwdBitRevInPlaceF64(double* data, int64_t n, const double* twiddles, double* buffer, int32_t outForm)
{
	bitRevInPlace<false>(data, n, twiddles, buffer, outForm);
}

void sigFftInvBitRevInPlaceF64(double* data, int64_t n, const double* twiddles, double* buffer, int32_t outForm)
{
	bitRevInPlace<true>(data, n, twiddles, buffer, outForm);
}

}  // namespace SIG_NS
