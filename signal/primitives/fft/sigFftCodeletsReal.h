// The real FFT codelets of 1 to 32 points and the complex ones of 1 and 2 points, written once for
// double and float: the same scalar expressions, grouped the same way, in either precision.
// Forward members split by decimation in frequency; inverse members run the mirror image.
#pragma once

#include <cstring>

#include "signal/primitives/fft/sigFftCodeletLanes.h"
#include "signal/primitives/fft/sigFftCodeletTwiddles.h"

// Fixed-size loops below unroll completely: a codelet is straight-line code.
#define SIG_CODELET_UNROLL _Pragma("GCC unroll 64")

namespace SIG_NS
{
namespace fftCodeletReal
{

using fftCodeletTwiddles::cos64;
using fftCodeletTwiddles::cosTurn;
using fftCodeletTwiddles::sinTurn;

// ---------------------------------------------------------------------------------------------
// 1 and 2 points, real and complex.

template <class T>
SIG_CODELET_INLINE void copyValues(const T* src, T* dst, int count)
{
	// A bit copy: NaN payloads and the sign of zero pass unchanged.
	std::memmove(dst, src, sizeof(T) * count);
}

template <class T>
SIG_CODELET_INLINE void real1Scaled(const T* src, T* dst, T scale)
{
	dst[0] = scale * src[0];
}

template <class T, bool Scaled>
SIG_CODELET_INLINE void real2(const T* src, T* dst, T scale)
{
	T x0 = src[0], x1 = src[1];
	T y0 = x0 + x1, y1 = x0 - x1;
	if (Scaled)
	{
		y0 = y0 * scale;
		y1 = y1 * scale;
	}
	dst[1] = y1;
	dst[0] = y0;
}

template <class T>
SIG_CODELET_INLINE void complex1Scaled(const T* src, T* dst, T scale)
{
	T re = src[0], im = src[1];
	dst[0] = re * scale;
	dst[1] = im * scale;
}

template <class T, bool Scaled>
SIG_CODELET_INLINE void complex2(const T* src, T* dst, T scale)
{
	T r0 = src[0], i0 = src[1], r1 = src[2], i1 = src[3];
	T sr = r0 + r1, si = i0 + i1, dr = r0 - r1, di = i0 - i1;
	if (Scaled)
	{
		sr = sr * scale;
		si = si * scale;
		dr = dr * scale;
		di = di * scale;
	}
	dst[2] = dr;
	dst[3] = di;
	dst[0] = sr;
	dst[1] = si;
}

// ---------------------------------------------------------------------------------------------
// Forward real members. The first stage s_n = x_n + x_{n+N/2}, d_n = x_n − x_{n+N/2} carries the
// scale; the even bins are the half-length transform of s, the odd bins that of d_n·e^{−2πi·n/N}.

// Packed 4-point spectrum from s0 = x0 + x2, s1 = x1 + x3, d0 = x0 − x2 and e1 = x3 − x1.
template <class T>
SIG_CODELET_INLINE void forwardStaged4(T s0, T s1, T d0, T e1, T* X)
{
	X[0] = s0 + s1;
	X[1] = s0 - s1;
	X[2] = d0;
	X[3] = e1;
}

// Packed 8-point spectrum from a_n = x_n + x_{n+4} and b_n = x_n − x_{n+4}.
template <class T>
SIG_CODELET_INLINE void forwardStaged8(const T* a, const T* b, T* X)
{
	const T c = cos64<T>(8);
	T t = (b[1] - b[3]) * c;
	T u = -(b[1] + b[3]) * c;
	X[0] = (a[0] + a[2]) + (a[1] + a[3]);
	X[1] = (a[0] + a[2]) - (a[1] + a[3]);
	X[2] = b[0] + t;
	X[3] = u - b[2];
	X[4] = a[0] - a[2];
	X[5] = a[3] - a[1];
	X[6] = b[0] - t;
	X[7] = b[2] + u;
}

// Odd bins X[2k+1] = Σ_n d_n·e^{−2πi·n(2k+1)/N} (k < N/4) of the N/2 differences d, written at
// their packed places. Bins k and N/4 − 1 − k share every product: with θ = 2π(2k+1)/N,
// Re = E ± O and Im = −A ∓ B, where E and B gather the even n, O and A the odd n.
template <class T, int N>
SIG_CODELET_INLINE void oddBins(const T* d, T* X)
{
	constexpr int L = N / 2, K = N / 4;
	T p[L / 2], q[L / 2];
	SIG_CODELET_UNROLL
	for (int n = 1; n < L / 2; ++n)
	{
		p[n] = d[n] - d[L - n];
		q[n] = d[n] + d[L - n];
	}
	SIG_CODELET_UNROLL
	for (int k = 0; k < K / 2; ++k)
	{
		const int j = 2 * k + 1;
		T e = d[0];
		SIG_CODELET_UNROLL
		for (int n = 2; n < L / 2; n += 2)
			e = e + p[n] * cosTurn<T, N>(n * j);
		T o = p[1] * cosTurn<T, N>(j);
		SIG_CODELET_UNROLL
		for (int n = 3; n < L / 2; n += 2)
			o = o + p[n] * cosTurn<T, N>(n * j);
		T a = q[1] * sinTurn<T, N>(j);
		SIG_CODELET_UNROLL
		for (int n = 3; n < L / 2; n += 2)
			a = a + q[n] * sinTurn<T, N>(n * j);
		T b = q[2] * sinTurn<T, N>(2 * j);
		SIG_CODELET_UNROLL
		for (int n = 4; n < L / 2; n += 2)
			b = b + q[n] * sinTurn<T, N>(n * j);
		b = (k % 2 == 0) ? b + d[L / 2] : b - d[L / 2];
		const int lo = 2 * j, hi = 2 * (N / 2 - j);
		X[lo] = e + o;
		X[lo + 1] = -a - b;
		X[hi] = e - o;
		X[hi + 1] = -a + b;
	}
}

// Packed N-point spectrum (N = 8, 16, 32) from the first-stage values s and d.
template <class T, int N>
SIG_CODELET_INLINE void forwardStaged(const T* s, const T* d, T* X)
{
	if constexpr (N == 8)
		forwardStaged8(s, d, X);
	else
	{
		constexpr int H = N / 4;
		T s2[H], d2[H], even[N / 2];
		SIG_CODELET_UNROLL
		for (int n = 0; n < H; ++n)
		{
			s2[n] = s[n] + s[n + H];
			d2[n] = s[n] - s[n + H];
		}
		forwardStaged<T, N / 2>(s2, d2, even);
		X[0] = even[0];
		X[1] = even[1];
		SIG_CODELET_UNROLL
		for (int k = 1; k < N / 4; ++k)
		{
			X[4 * k] = even[2 * k];
			X[4 * k + 1] = even[2 * k + 1];
		}
		oddBins<T, N>(d, X);
	}
}

template <class T, int N, bool Scaled>
SIG_CODELET_INLINE void realForward(const T* src, T* dst, T scale)
{
	T x[N], X[N];
	SIG_CODELET_UNROLL
	for (int n = 0; n < N; ++n)
		x[n] = src[n];
	if constexpr (N == 4)
	{
		T s0 = x[0] + x[2], s1 = x[1] + x[3], d0 = x[0] - x[2], e1 = x[3] - x[1];
		if (Scaled)
		{
			s0 = s0 * scale;
			s1 = s1 * scale;
			d0 = d0 * scale;
			e1 = e1 * scale;
		}
		forwardStaged4(s0, s1, d0, e1, X);
	}
	else
	{
		T s[N / 2], d[N / 2];
		SIG_CODELET_UNROLL
		for (int n = 0; n < N / 2; ++n)
		{
			s[n] = x[n] + x[n + N / 2];
			d[n] = x[n] - x[n + N / 2];
			if (Scaled)
			{
				s[n] = s[n] * scale;
				d[n] = d[n] * scale;
			}
		}
		forwardStaged<T, N>(s, d, X);
	}
	SIG_CODELET_UNROLL
	for (int n = 0; n < N; ++n)
		dst[n] = X[n];
}

// ---------------------------------------------------------------------------------------------
// Inverse real members. The first stage combines X0 with X(N/2) and bin k with bin N/2 − k:
// h = X0 + X(N/2), g = X0 − X(N/2), r2 = 2·Re X(N/4), i2 = 2·Im X(N/4) and, for 0 < k < N/4,
// rp = R_k + R_{N/2−k}, im = I_k − I_{N/2−k}, rm = R_k − R_{N/2−k}, ip = I_k + I_{N/2−k}. These
// carry the scale; the factor 2 of the other inner bins sits in the constants (2·cos, 2·sin).
template <class T, int N>
struct InverseStage
{
	T h, g, r2, i2;
	T rp[N / 4], im[N / 4], rm[N / 4], ip[N / 4];  // index 0 unused
};

template <class T, int N>
SIG_CODELET_INLINE void inverseStaged(const InverseStage<T, N>& st, T* x)
{
	if constexpr (N == 4)
	{
		x[0] = st.h + st.r2;
		x[1] = st.g - st.i2;
		x[2] = st.h - st.r2;
		x[3] = st.g + st.i2;
	}
	else if constexpr (N == 8)
	{
		const T root2 = T(2) * cos64<T>(8);
		T hp = st.h + st.r2, hm = st.h - st.r2, gm = st.g - st.i2, gp = st.g + st.i2;
		T rp2 = T(2) * st.rp[1], im2 = T(2) * st.im[1];
		x[0] = hp + rp2;
		x[4] = hp - rp2;
		x[2] = hm - im2;
		x[6] = hm + im2;
		T m = root2 * (st.rm[1] - st.ip[1]);
		x[1] = gm + m;
		x[5] = gm - m;
		T f = -root2 * (st.rm[1] + st.ip[1]);
		x[3] = gp + f;
		x[7] = gp - f;
	}
	else
	{
		// x_n = A_n + B_n and x_{n+L} = A_n − B_n: A from the even bins (the half-length inverse),
		// B from the odd bins k < L/2 paired with L − k. B_n = C_n − S_n and B_{L−n} = −(C_n + S_n).
		constexpr int L = N / 2;
		InverseStage<T, L> half;
		half.h = st.h;
		half.g = st.g;
		half.r2 = st.r2;
		half.i2 = st.i2;
		SIG_CODELET_UNROLL
		for (int k = 1; k < L / 4; ++k)
		{
			half.rp[k] = st.rp[2 * k];
			half.im[k] = st.im[2 * k];
			half.rm[k] = st.rm[2 * k];
			half.ip[k] = st.ip[2 * k];
		}
		T a[L];
		inverseStaged<T, L>(half, a);

		T c0 = st.rp[1] * T(2);
		SIG_CODELET_UNROLL
		for (int k = 3; k < L / 2; k += 2)
			c0 = c0 + st.rp[k] * T(2);
		x[0] = a[0] + c0;
		x[L] = a[0] - c0;

		SIG_CODELET_UNROLL
		for (int n = 1; n < L / 2; ++n)
		{
			const T* P = (n % 2 == 0) ? st.rp : st.rm;
			const T* Q = (n % 2 == 0) ? st.im : st.ip;
			T c = P[1] * (T(2) * cosTurn<T, N>(n));
			T s = Q[1] * (T(2) * sinTurn<T, N>(n));
			SIG_CODELET_UNROLL
			for (int k = 3; k < L / 2; k += 2)
			{
				c = c + P[k] * (T(2) * cosTurn<T, N>(n * k));
				s = s + Q[k] * (T(2) * sinTurn<T, N>(n * k));
			}
			T bn = c - s, bm = c + s;
			x[n] = a[n] + bn;
			x[n + L] = a[n] - bn;
			x[L - n] = a[L - n] - bm;
			x[2 * L - n] = a[L - n] + bm;
		}

		constexpr int H = L / 2;
		const T* Q = (H % 2 == 0) ? st.im : st.ip;
		T sh = Q[1] * (T(2) * sinTurn<T, N>(H));
		SIG_CODELET_UNROLL
		for (int k = 3; k < L / 2; k += 2)
			sh = sh + Q[k] * (T(2) * sinTurn<T, N>(H * k));
		x[H] = a[H] - sh;
		x[H + L] = a[H] + sh;
	}
}

template <class T, int N, bool Scaled>
SIG_CODELET_INLINE void realInverse(const T* src, T* dst, T scale)
{
	T X[N], x[N];
	SIG_CODELET_UNROLL
	for (int n = 0; n < N; ++n)
		X[n] = src[n];
	InverseStage<T, N> st;
	st.h = X[0] + X[1];
	st.g = X[0] - X[1];
	st.r2 = T(2) * X[N / 2];
	st.i2 = T(2) * X[N / 2 + 1];
	if (Scaled)
	{
		st.h = st.h * scale;
		st.g = st.g * scale;
		st.r2 = st.r2 * scale;
		st.i2 = st.i2 * scale;
	}
	SIG_CODELET_UNROLL
	for (int k = 1; k < N / 4; ++k)
	{
		const int m = N / 2 - k;
		st.rp[k] = X[2 * k] + X[2 * m];
		st.im[k] = X[2 * k + 1] - X[2 * m + 1];
		st.rm[k] = X[2 * k] - X[2 * m];
		st.ip[k] = X[2 * k + 1] + X[2 * m + 1];
		if (Scaled)
		{
			st.rp[k] = st.rp[k] * scale;
			st.im[k] = st.im[k] * scale;
			st.rm[k] = st.rm[k] * scale;
			st.ip[k] = st.ip[k] * scale;
		}
	}
	inverseStaged<T, N>(st, x);
	SIG_CODELET_UNROLL
	for (int n = 0; n < N; ++n)
		dst[n] = x[n];
}

}  // namespace fftCodeletReal
}  // namespace SIG_NS
