// The complex FFT codelets of 4 to 64 points, double and float: a radix-4 butterfly for 4 points
// and, from 8 points on, two DFT stages M = R × Q with twiddles and a regrouping of register
// lanes between them. Multiplication by ±i is a part swap and a sign flip; no fused multiply-add.
#pragma once

#include "signal/primitives/fft/sigFftCodeletLanes.h"
#include "signal/primitives/fft/sigFftCodeletTwiddles.h"
#include "signal/primitives/fft/sigFftCodeletsReal.h"

namespace SIG_NS
{
namespace fftCodeletComplex
{

using namespace fftCodeletLanes;
using fftCodeletTwiddles::cos64;
using fftCodeletTwiddles::TwiddleVector;
using fftCodeletTwiddles::twiddleVector;

// ---------------------------------------------------------------------------------------------
// Butterflies on any register type. Inv selects the inverse transform: the sign of i reversed.

// v·(∓i): −i forward, +i inverse.
template <bool Inv, class V>
SIG_CODELET_INLINE V rotateBack(V v)
{
	if constexpr (Inv)
		return mulI(v);
	else
		return mulNegI(v);
}
template <bool Inv, class V>
SIG_CODELET_INLINE V rotateAhead(V v)
{
	if constexpr (Inv)
		return mulNegI(v);
	else
		return mulI(v);
}

// y0 = (a + c) + (b + d), y1 = (a − c) ∓ i·(b − d), y2 = (a + c) − (b + d), y3 = (a − c) ± i·(b − d).
template <bool Inv, class V>
SIG_CODELET_INLINE void radix4(V a, V b, V c, V d, V* y)
{
	V s = a + c, t = a - c, u = b + d, v = b - d;
	y[0] = s + u;
	y[1] = t + rotateBack<Inv>(v);
	y[2] = s - u;
	y[3] = t + rotateAhead<Inv>(v);
}

// 8-point DFT with √½ (h, and negH = −h) as its only non-trivial constant.
template <bool Inv, class V>
SIG_CODELET_INLINE void dft8(const V* u, V* z, V h, V negH)
{
	V a[4], b[4];
	SIG_CODELET_UNROLL
	for (int j = 0; j < 4; ++j)
	{
		a[j] = u[j] + u[j + 4];
		b[j] = u[j] - u[j + 4];
	}
	V even[4], odd[4];
	radix4<Inv>(a[0], a[1], a[2], a[3], even);
	// b1·e^{∓iπ/4} = (b1 ∓ i·b1)·√½ and b3·e^{∓3iπ/4} = (b3 ± i·b3)·(−√½): sum or difference of
	// the parts first, one multiply after.
	V b1 = (b[1] + rotateBack<Inv>(b[1])) * h;
	V b2 = rotateBack<Inv>(b[2]);
	V b3 = (b[3] + rotateAhead<Inv>(b[3])) * negH;
	radix4<Inv>(b[0], b1, b2, b3, odd);
	SIG_CODELET_UNROLL
	for (int k = 0; k < 4; ++k)
	{
		z[2 * k] = even[k];
		z[2 * k + 1] = odd[k];
	}
}

template <bool Inv, int P, class V>
SIG_CODELET_INLINE void dft(const V* u, V* z, V h, V negH)
{
	if constexpr (P == 2)
	{
		z[0] = u[0] + u[1];
		z[1] = u[0] - u[1];
	}
	else if constexpr (P == 4)
		radix4<Inv>(u[0], u[1], u[2], u[3], z);
	else
		dft8<Inv>(u, z, h, negH);
}

// v times the factor of each lane: v·(c, c, ...) + swap(v)·(s, −s, ...) forward, minus inverse.
template <bool Inv, class V, class T, int Lanes>
SIG_CODELET_INLINE V twiddle(V v, const TwiddleVector<T, Lanes>& w)
{
	V c = loadConst(w.c), s = loadConst(w.s);
	if constexpr (Inv)
		return v * c - swapParts(v) * s;
	else
		return v * c + swapParts(v) * s;
}

// ---------------------------------------------------------------------------------------------
// 4 points: one radix-4 butterfly, one complex value per register; the outputs carry the scale.

template <bool Inv, bool Scaled, bool Aligned>
SIG_CODELET_INLINE void complex4F64(const double* src, double* dst, double scale)
{
	auto load = [](const double* p) { return CD1{Aligned ? _mm_load_pd(p) : _mm_loadu_pd(p)}; };
	auto store = [](double* p, CD1 v) { Aligned ? _mm_store_pd(p, v.v) : _mm_storeu_pd(p, v.v); };
	CD1 y[4];
	radix4<Inv>(load(src), load(src + 2), load(src + 4), load(src + 6), y);
	if (Scaled)
	{
		const CD1 sc = splatCD1(scale);
		SIG_CODELET_UNROLL
		for (int k = 0; k < 4; ++k)
			y[k] = y[k] * sc;
	}
	SIG_CODELET_UNROLL
	for (int k = 0; k < 4; ++k)
		store(dst + 2 * k, y[k]);
}

template <bool Inv, bool Scaled>
SIG_CODELET_INLINE void complex4F64(const double* src, double* dst, double scale)
{
	if (isAligned(src, 16) && isAligned(dst, 16))
		complex4F64<Inv, Scaled, true>(src, dst, scale);
	else
		complex4F64<Inv, Scaled, false>(src, dst, scale);
}

template <bool Inv, bool Scaled>
SIG_CODELET_INLINE void complex4F32(const float* src, float* dst, float scale)
{
	CF1 y[4];
	radix4<Inv>(load64(src), load64(src + 2), load64(src + 4), load64(src + 6), y);
	if (Scaled)
	{
		const CF1 sc = splatCF1(scale);
		SIG_CODELET_UNROLL
		for (int k = 0; k < 4; ++k)
			y[k] = y[k] * sc;
	}
	SIG_CODELET_UNROLL
	for (int k = 0; k < 4; ++k)
		store64(dst + 2 * k, y[k]);
}

// ---------------------------------------------------------------------------------------------
// Double, 8 to 64 points: two complex values per register, r_j = (z_2j, z_2j+1). The first stage
// works on column pairs (n, n + 1); the exchange of register halves turns them into pairs of k1.
// Column 0 is never multiplied; column 1 after the exchange (its k1 = 0 lane by 1); columns from
// 2 on before it, skipping k1 = 0. The scale multiplies each value as it is loaded.

template <int R, int Q>
struct TwiddlesF64
{
	static constexpr int M = R * Q;
	// before[p][k1]: columns 2p and 2p + 1 at one k1. after[g]: column 1 at k1 = 2g and 2g + 1.
	TwiddleVector<double, 2> before[Q / 2][R]{};
	TwiddleVector<double, 2> after[R / 2]{};

	constexpr TwiddlesF64()
	{
		for (int p = 1; p < Q / 2; ++p)
			for (int k1 = 0; k1 < R; ++k1)
				before[p][k1] = twiddleVector<double, M, 2>({2 * p * k1, (2 * p + 1) * k1});
		for (int g = 0; g < R / 2; ++g)
			after[g] = twiddleVector<double, M, 2>({2 * g, 2 * g + 1});
	}
};
template <int R, int Q>
inline constexpr TwiddlesF64<R, Q> kTwiddlesF64{};

template <int R, int Q, bool Inv, bool Scaled, bool Whole>
SIG_CODELET_INLINE void twoStageF64(const double* src, double* dst, double scale)
{
	constexpr int M = R * Q;
	const auto& tw = kTwiddlesF64<R, Q>;
	const CD2 h = splatCD2(cos64<double>(8)), negH = splatCD2(-cos64<double>(8));

	CD2 r[M / 2];
	SIG_CODELET_UNROLL
	for (int j = 0; j < M / 2; ++j)
		r[j] = loadCD2<Whole>(src + 4 * j);
	if (Scaled)
	{
		const CD2 sc = splatCD2(scale);
		SIG_CODELET_UNROLL
		for (int j = 0; j < M / 2; ++j)
			r[j] = r[j] * sc;
	}

	CD2 y[Q / 2][R];
	SIG_CODELET_UNROLL
	for (int p = 0; p < Q / 2; ++p)
	{
		CD2 u[R];
		SIG_CODELET_UNROLL
		for (int e = 0; e < R; ++e)
			u[e] = r[p + e * (Q / 2)];
		dft<Inv, R>(u, y[p], h, negH);
		SIG_CODELET_UNROLL
		for (int k1 = 1; k1 < R; ++k1)
			if (p > 0)
				y[p][k1] = twiddle<Inv>(y[p][k1], tw.before[p][k1]);
	}

	CD2 x[Q][R / 2];
	SIG_CODELET_UNROLL
	for (int p = 0; p < Q / 2; ++p)
	{
		SIG_CODELET_UNROLL
		for (int g = 0; g < R / 2; ++g)
		{
			x[2 * p][g] = lowHalves(y[p][2 * g], y[p][2 * g + 1]);
			x[2 * p + 1][g] = highHalves(y[p][2 * g], y[p][2 * g + 1]);
		}
	}
	SIG_CODELET_UNROLL
	for (int g = 0; g < R / 2; ++g)
		x[1][g] = twiddle<Inv>(x[1][g], tw.after[g]);

	SIG_CODELET_UNROLL
	for (int g = 0; g < R / 2; ++g)
	{
		CD2 u[Q], z[Q];
		SIG_CODELET_UNROLL
		for (int n = 0; n < Q; ++n)
			u[n] = x[n][g];
		dft<Inv, Q>(u, z, h, negH);
		SIG_CODELET_UNROLL
		for (int k2 = 0; k2 < Q; ++k2)
			storeCD2<Whole>(dst + 2 * (2 * g + R * k2), z[k2]);
	}
}

template <int R, int Q, bool Inv, bool Scaled>
SIG_CODELET_INLINE void twoStageF64(const double* src, double* dst, double scale)
{
	if (isAligned(src, 32) && isAligned(dst, 32))
		twoStageF64<R, Q, Inv, Scaled, true>(src, dst, scale);
	else
		twoStageF64<R, Q, Inv, Scaled, false>(src, dst, scale);
}

// ---------------------------------------------------------------------------------------------
// Float, 8 points: two complex values per 128-bit register, one path for any alignment. The
// twiddles of column 1 are formed from the sum and difference of the parts (√½), −i by a swap and
// a sign flip, and factor 1 skipped; the results carry the scale and are stored one by one.

template <bool Inv, bool Scaled>
SIG_CODELET_INLINE void complex8F32(const float* src, float* dst, float scale)
{
	CF2 y[4];
	radix4<Inv>(load128(src), load128(src + 4), load128(src + 8), load128(src + 12), y);
	// (Y[0][k1], Y[0][k1 + 2]) and (Y[1][k1], Y[1][k1 + 2]) for k1 = 0 and 1.
	CF2 p0 = firstValues(y[0], y[2]), q0 = secondValues(y[0], y[2]);
	CF2 p1 = firstValues(y[1], y[3]), q1 = secondValues(y[1], y[3]);
	q0 = firstThenSecond(q0, rotateBack<Inv>(q0));
	// Forward: (re + im, im − re) of Y[1][1] and (re − im, im + re) of Y[1][3]; inverse mirrored.
	const __m128 mask = Inv ? _mm_setr_ps(-0.0f, 0.0f, 0.0f, -0.0f) : _mm_setr_ps(0.0f, -0.0f, -0.0f, 0.0f);
	const float h = cos64<float>(8);
	q1 = (q1 + flipSigns(swapParts(q1), mask)) * CF2{_mm_setr_ps(h, h, -h, -h)};
	CF2 z[4] = {p0 + q0, p1 + q1, p0 - q0, p1 - q1};  // (Z0, Z2), (Z1, Z3), (Z4, Z6), (Z5, Z7)
	if (Scaled)
	{
		const CF2 sc = splatCF2(scale);
		SIG_CODELET_UNROLL
		for (int k = 0; k < 4; ++k)
			z[k] = z[k] * sc;
	}
	SIG_CODELET_UNROLL
	for (int k = 0; k < 4; ++k)
	{
		const int first = (k % 2) + 4 * (k / 2);
		storeLowValue(dst + 2 * first, z[k]);
		storeHighValue(dst + 2 * (first + 2), z[k]);
	}
}

// ---------------------------------------------------------------------------------------------
// Float, 16 to 64 points: four complex values per register, r_j = (z_4j .. z_4j+3). The first
// stage runs on groups of four columns, a 4 × 4 transpose of complex values regroups by k1. The
// 16- and 32-point members twiddle every lane before the transpose; the 64-point members twiddle
// columns 4 to 7 before it and columns 1 to 3 after it.

template <int R, int Q>
struct TwiddlesF32
{
	static constexpr int M = R * Q;
	// before[q][k1]: columns 4q .. 4q + 3 at one k1. after[n][b]: column n at k1 = 4b .. 4b + 3.
	TwiddleVector<float, 4> before[Q / 4][R]{};
	TwiddleVector<float, 4> after[4][R / 4]{};

	constexpr TwiddlesF32()
	{
		for (int q = 0; q < Q / 4; ++q)
			for (int k1 = 0; k1 < R; ++k1)
				before[q][k1] = twiddleVector<float, M, 4>({4 * q * k1, (4 * q + 1) * k1, (4 * q + 2) * k1, (4 * q + 3) * k1});
		for (int n = 0; n < 4; ++n)
			for (int b = 0; b < R / 4; ++b)
				after[n][b] = twiddleVector<float, M, 4>({n * 4 * b, n * (4 * b + 1), n * (4 * b + 2), n * (4 * b + 3)});
	}
};
template <int R, int Q>
inline constexpr TwiddlesF32<R, Q> kTwiddlesF32{};

template <int R, int Q, bool Inv, bool Scaled, bool Whole>
SIG_CODELET_INLINE void fourLaneF32(const float* src, float* dst, float scale)
{
	constexpr int M = R * Q, G = Q / 4, B = R / 4;
	constexpr bool scaleInputs = M > 16;
	constexpr bool splitTwiddles = M == 64;
	const auto& tw = kTwiddlesF32<R, Q>;
	const CF4 h = splatCF4(cos64<float>(8)), negH = splatCF4(-cos64<float>(8));
	const CF4 sc = splatCF4(scale);

	CF4 r[M / 4];
	SIG_CODELET_UNROLL
	for (int j = 0; j < M / 4; ++j)
	{
		r[j] = loadCF4<Whole>(src + 8 * j);
		if (Scaled && scaleInputs)
			r[j] = r[j] * sc;
	}

	CF4 y[G][R];
	SIG_CODELET_UNROLL
	for (int q = 0; q < G; ++q)
	{
		CF4 u[R];
		SIG_CODELET_UNROLL
		for (int e = 0; e < R; ++e)
			u[e] = r[q + e * G];
		dft<Inv, R>(u, y[q], h, negH);
		SIG_CODELET_UNROLL
		for (int k1 = 1; k1 < R; ++k1)
			if (!splitTwiddles || q > 0)
				y[q][k1] = twiddle<Inv>(y[q][k1], tw.before[q][k1]);
	}

	CF4 t[Q][B];
	SIG_CODELET_UNROLL
	for (int q = 0; q < G; ++q)
	{
		SIG_CODELET_UNROLL
		for (int b = 0; b < B; ++b)
		{
			CF4 m[4] = {y[q][4 * b], y[q][4 * b + 1], y[q][4 * b + 2], y[q][4 * b + 3]};
			transpose4(m);
			SIG_CODELET_UNROLL
			for (int i = 0; i < 4; ++i)
				t[4 * q + i][b] = m[i];
		}
	}
	if constexpr (splitTwiddles)
	{
		SIG_CODELET_UNROLL
		for (int n = 1; n < 4; ++n)
		{
			SIG_CODELET_UNROLL
			for (int b = 0; b < B; ++b)
				t[n][b] = twiddle<Inv>(t[n][b], tw.after[n][b]);
		}
	}

	SIG_CODELET_UNROLL
	for (int b = 0; b < B; ++b)
	{
		CF4 u[Q], z[Q];
		SIG_CODELET_UNROLL
		for (int n = 0; n < Q; ++n)
			u[n] = t[n][b];
		dft<Inv, Q>(u, z, h, negH);
		SIG_CODELET_UNROLL
		for (int k2 = 0; k2 < Q; ++k2)
		{
			if (Scaled && !scaleInputs)
				z[k2] = z[k2] * sc;
			storeCF4<Whole>(dst + 2 * (4 * b + R * k2), z[k2]);
		}
	}
}

template <int R, int Q, bool Inv, bool Scaled>
SIG_CODELET_INLINE void fourLaneF32(const float* src, float* dst, float scale)
{
	if (isAligned(src, 32) && isAligned(dst, 32))
		fourLaneF32<R, Q, Inv, Scaled, true>(src, dst, scale);
	else
		fourLaneF32<R, Q, Inv, Scaled, false>(src, dst, scale);
}

}  // namespace fftCodeletComplex
}  // namespace SIG_NS
