// Biquad cascade filtering. Each block of up to 1024 samples runs either sample by sample
// through the sections (short blocks) or section by section: a vector feed-forward pass over
// the block, then a recursion that yields four outputs at a time from the pole table.
// Real-time safe: no allocation, no lock; the scratch is the state's own work buffer.
#include "signal/primitives/vector/sigIirBiquad.h"
#include "signal/primitives/vector/sigStatsLanes.h"

#include <algorithm>

namespace SIG_NS
{
namespace
{

using namespace lanes;

constexpr int kBlock = 1024;
constexpr int kPolesPerBiquad = 20;

template <typename T>
struct FilterKind;

template <>
struct FilterKind<float>
{
	static constexpr uint32_t id = sigIirIdBiquadF32;
	static constexpr int feedForwardRepeat = 4;
};

template <>
struct FilterKind<double>
{
	static constexpr uint32_t id = sigIirIdBiquadF64;
	static constexpr int feedForwardRepeat = 2;
};

// 128-bit forms: the narrow tail of the feed-forward pass in every build.
inline __m128 narrowLoad(const float* p) { return _mm_loadu_ps(p); }
inline __m128d narrowLoad(const double* p) { return _mm_loadu_pd(p); }
inline void narrowStore(float* p, __m128 v) { _mm_storeu_ps(p, v); }
inline void narrowStore(double* p, __m128d v) { _mm_storeu_pd(p, v); }
inline __m128 narrowAdd(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m128d narrowAdd(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline __m128 narrowMul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m128d narrowMul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }

// Per-sample path: every section in turn over the few samples of the block, transposed direct
// form II. Running the sections one after another gives the same values as running each sample
// through all sections, since a section only sees its own input sequence and delay values.
template <typename T>
void sigIirBiquadStep(const T* src, T* dst, int n, int numBiquads, const T* taps, T* delay)
{
	for (int b = 0; b < numBiquads; ++b)
	{
		const T* t = taps + 5 * b;
		const T b0 = t[0], b1 = t[1], b2 = t[2], a1 = t[3], a2 = t[4];
		T s1 = delay[2 * b], s2 = delay[2 * b + 1];
		const T* x = b == 0 ? src : dst;
		for (int k = 0; k < n; ++k)
		{
			const T v = x[k];
			const T y = s1 + b0 * v;
			s1 = (s2 + b1 * v) - a1 * y;
			s2 = b2 * v - a2 * y;
			dst[k] = y;
		}
		delay[2 * b] = s1;
		delay[2 * b + 1] = s2;
	}
}

// w[m] = (b2*x[m-2] + b1*x[m-1]) + b0*x[m] for m = 2 .. n-1, stored at w[m-2]. Full vectors of
// the build, then 128-bit vectors, the last one overlapping the previous ones when needed (it
// recomputes the same values), and single values only when not even one 128-bit vector fits.
template <typename T>
void sigIirBiquadFeedForward(const T* x, T* w, int n, const T* ff)
{
	constexpr int kRepeat = FilterKind<T>::feedForwardRepeat;
	int m = 2;
	{
		const auto b0 = vBroadcast(ff), b1 = vBroadcast(ff + kRepeat), b2 = vBroadcast(ff + 2 * kRepeat);
		constexpr int kLanes = int(sizeof(b0) / sizeof(T));
		for (; m + kLanes <= n; m += kLanes)
		{
			const auto t2 = vMul(b2, vLoad(x + m - 2));
			const auto t1 = vMul(b1, vLoad(x + m - 1));
			vStore(w + m - 2, vAdd(vAdd(t2, t1), vMul(b0, vLoad(x + m))));
		}
	}
	if (m == n)
		return;
	// The table holds each coefficient repeated over 16 bytes: one 128-bit load each.
	const auto b0 = narrowLoad(ff), b1 = narrowLoad(ff + kRepeat), b2 = narrowLoad(ff + 2 * kRepeat);
	constexpr int kLanes = int(sizeof(b0) / sizeof(T));
	auto narrowAt = [&](int at) {
		const auto t2 = narrowMul(b2, narrowLoad(x + at - 2));
		const auto t1 = narrowMul(b1, narrowLoad(x + at - 1));
		narrowStore(w + at - 2, narrowAdd(narrowAdd(t2, t1), narrowMul(b0, narrowLoad(x + at))));
	};
	for (; m + kLanes <= n; m += kLanes)
		narrowAt(m);
	if (m == n)
		return;
	if (n - 2 >= kLanes)
	{
		narrowAt(n - kLanes);
		return;
	}
	for (; m < n; ++m)
		w[m - 2] = (ff[2 * kRepeat] * x[m - 2] + ff[kRepeat] * x[m - 1]) + ff[0] * x[m];
}

// y[m] = w[m] + p1*y[m-1] + p2*y[m-2] for m = 2 .. n-1, four outputs per step from y[m-1],
// y[m-2] and the pole table; y0, y1 are the outputs already formed. Returns y[n-2], y[n-1].
void sigIirBiquadRecursion(const float* w, float* y, int n, const float* P, float y0, float y1, float& yPrev2, float& yPrev1)
{
	const __m128 P0 = _mm_loadu_ps(P), P4 = _mm_loadu_ps(P + 4), P8 = _mm_loadu_ps(P + 8);
	const __m128 P12 = _mm_loadu_ps(P + 12), P16 = _mm_loadu_ps(P + 16);
	const __m128 lastLane = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
	__m128 Y1 = _mm_set1_ps(y1), Y2 = _mm_set1_ps(y0);
	int m = 2;
	for (; m + 4 <= n; m += 4)
	{
		const __m128 wv = _mm_loadu_ps(w + m - 2);
		const __m128 w0 = _mm_shuffle_ps(wv, wv, 0x00);
		const __m128 w1 = _mm_shuffle_ps(wv, wv, 0x55);
		const __m128 w2 = _mm_shuffle_ps(wv, wv, 0xaa);
		const __m128 t = _mm_and_ps(wv, lastLane); // w[m+3] in the last lane, +0 elsewhere
		const __m128 fromY = _mm_add_ps(_mm_mul_ps(Y2, P4), _mm_mul_ps(Y1, P0));
		const __m128 fromW = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, P8), _mm_mul_ps(w1, P12)), _mm_add_ps(_mm_mul_ps(w2, P16), t));
		const __m128 out = _mm_add_ps(fromY, fromW);
		_mm_storeu_ps(y + m, out);
		Y1 = _mm_shuffle_ps(out, out, 0xff);
		Y2 = _mm_shuffle_ps(out, out, 0xaa);
	}
	float r2 = _mm_cvtss_f32(Y2), r1 = _mm_cvtss_f32(Y1);
	const float p1 = P[0], p2 = P[4];
	for (; m < n; ++m)
	{
		const float v = (w[m - 2] + p2 * r2) + p1 * r1;
		y[m] = v;
		r2 = r1;
		r1 = v;
	}
	yPrev2 = r2;
	yPrev1 = r1;
}

void sigIirBiquadRecursion(const double* w, double* y, int n, const double* P, double y0, double y1, double& yPrev2, double& yPrev1)
{
	const __m128d P0 = _mm_loadu_pd(P), P2 = _mm_loadu_pd(P + 2), P4 = _mm_loadu_pd(P + 4), P6 = _mm_loadu_pd(P + 6);
	const __m128d P8 = _mm_loadu_pd(P + 8), P10 = _mm_loadu_pd(P + 10), P14 = _mm_loadu_pd(P + 14), P18 = _mm_loadu_pd(P + 18);
	const __m128d zero = _mm_setzero_pd();
	__m128d Y1 = _mm_set1_pd(y1), Y2 = _mm_set1_pd(y0);
	int m = 2;
	for (; m + 4 <= n; m += 4)
	{
		const __m128d w01 = _mm_loadu_pd(w + m - 2);
		const __m128d w23 = _mm_loadu_pd(w + m);
		const __m128d w0 = _mm_unpacklo_pd(w01, w01);
		const __m128d w1 = _mm_unpackhi_pd(w01, w01);
		const __m128d w2 = _mm_unpacklo_pd(w23, w23);
		const __m128d t1 = _mm_move_sd(w01, zero); // (+0, w[m+1])
		const __m128d t3 = _mm_move_sd(w23, zero); // (+0, w[m+3])
		const __m128d out01 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(Y1, P0), _mm_mul_pd(Y2, P4)), _mm_add_pd(t1, _mm_mul_pd(w0, P8)));
		const __m128d fromW23 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(w1, P14), _mm_mul_pd(w0, P10)), _mm_add_pd(_mm_mul_pd(w2, P18), t3));
		const __m128d out23 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(Y2, P6), _mm_mul_pd(Y1, P2)), fromW23);
		_mm_storeu_pd(y + m, out01);
		_mm_storeu_pd(y + m + 2, out23);
		Y1 = _mm_unpackhi_pd(out23, out23);
		Y2 = _mm_unpacklo_pd(out23, out23);
	}
	double r2 = _mm_cvtsd_f64(Y2), r1 = _mm_cvtsd_f64(Y1);
	const double p1 = P[0], p2 = P[4];
	for (; m < n; ++m)
	{
		const double v = (w[m - 2] + p2 * r2) + p1 * r1;
		y[m] = v;
		r2 = r1;
		r1 = v;
	}
	yPrev2 = r2;
	yPrev1 = r1;
}

// Block path, n >= 5: each section over the whole block, its output replacing the block in dst.
template <typename T>
void blockPath(const T* src, T* dst, int n, const sigIirState* state)
{
	const T* taps = static_cast<const T*>(state->taps);
	const T* feedForward = static_cast<const T*>(state->feedForward);
	const T* poles = static_cast<const T*>(state->poles);
	T* delay = static_cast<T*>(state->delayLine);
	T* w = static_cast<T*>(state->work);
	for (int b = 0; b < state->numBiquads; ++b)
	{
		const T* t = taps + 5 * b;
		const T* P = poles + kPolesPerBiquad * b;
		const T* x = b == 0 ? src : dst;
		// The feed-forward values take the whole input before any output of the section is
		// written, so filtering in place is safe.
		sigIirBiquadFeedForward(x, w, n, feedForward + 3 * FilterKind<T>::feedForwardRepeat * b);

		const T s1 = delay[2 * b], s2 = delay[2 * b + 1];
		const T y0 = t[0] * x[0] + s1;
		const T y1 = ((s2 - t[3] * y0) + t[0] * x[1]) + t[1] * x[0];
		const T s1In = t[2] * x[n - 2] + t[1] * x[n - 1];
		const T s2In = t[2] * x[n - 1];
		dst[0] = y0;
		dst[1] = y1;

		T yPrev2, yPrev1;
		sigIirBiquadRecursion(w, dst, n, P, y0, y1, yPrev2, yPrev1);
		const T p1 = P[0], p2 = P[4];
		delay[2 * b] = (p2 * yPrev2 + p1 * yPrev1) + s1In;
		delay[2 * b + 1] = p2 * yPrev1 + s2In;
	}
}

template <typename T>
sigStatus filterBiquads(const T* src, T* dst, int len, sigIirState* state)
{
	if (state == nullptr || src == nullptr || dst == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	if (state->id != FilterKind<T>::id)
		return sigErrBadStateId;
	const int numBiquads = state->numBiquads;
	const int64_t shortBlock = 4 * int64_t(numBiquads);
	while (len > 0)
	{
		const int n = std::min(len, kBlock);
		if (n > shortBlock)
			blockPath(src, dst, n, state);
		else
			sigIirBiquadStep(src, dst, n, numBiquads, static_cast<const T*>(state->taps), static_cast<T*>(state->delayLine));
		src += n;
		dst += n;
		len -= n;
	}
	return sigOk;
}

} // namespace

sigStatus sigIirFilterF32(const float* src, float* dst, int len, sigIirState* state)
{
	return filterBiquads(src, dst, len, state);
}

sigStatus sigIirFilterF64(const double* src, double* dst, int len, sigIirState* state)
{
	return filterBiquads(src, dst, len, state);
}

} // namespace SIG_NS
