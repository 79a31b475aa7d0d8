// Biquad cascade filtering. Each block of up to 1024 samples runs either sample by sample
// through the sections (short blocks) or on the block path: per section the feed-forward values
// and a recursion that yields four outputs at a time from the pole table, with the sections
// pipelined so that their recursions overlap.
// Real-time safe: no allocation, no lock; the scratch is the state's own work buffer.
#include "signal/primitives/vector/sigIirBiquad.h"
#include "signal/primitives/vector/sigStatsLanes.h"

#include <algorithm>
#include <type_traits>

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

// Sections [first, first + count) one after another over the whole block (n >= 5), each output
// replacing the block in dst: a full-width feed-forward pass, then the recursion. The form for a
// lone section, whose recursion has nothing to overlap with.
template <typename T>
void sectionBySection(const T* in, T* dst, int n, const sigIirState* state, int first, int count)
{
	const T* taps = static_cast<const T*>(state->taps);
	const T* feedForward = static_cast<const T*>(state->feedForward);
	const T* poles = static_cast<const T*>(state->poles);
	T* delay = static_cast<T*>(state->delayLine);
	T* w = static_cast<T*>(state->work);
	for (int b = first; b < first + count; ++b)
	{
		const T* t = taps + 5 * b;
		const T* P = poles + kPolesPerBiquad * b;
		const T* x = b == first ? in : dst;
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

// Block path, n >= 5, with the sections pipelined. Every section forms exactly the values of the
// section-by-section order (feed-forward values, the two leading outputs, the recursion four
// outputs at a time, the leftovers one at a time, the new delay values), but a section's group of
// four outputs m..m+3 is formed as soon as the section before it has produced its inputs
// m-2..m+3: in step k, section i of a chunk forms its group k - i, so the recursions of all the
// chunk's sections, each a chain of dependent steps, run side by side instead of one after the
// other. Between sections the values pass in registers and a small carry per section (its last
// input and output values); only the last section of a chunk writes dst, and it writes behind
// the first section's reads, so filtering in place stays safe.
constexpr int kChunk = 16; // sections pipelined together

// The carry of one section: its last input and output group, lanes 2 and 3 holding the values
// at m-2 and m-1 before its next group m..m+3.
struct CarryF32
{
	__m128 in, out;
};
struct CarryF64
{
	__m128d in, outLow, out; // in, out: values at m-2, m-1; outLow: at m-4, m-3
};

// One group of four outputs of one section from its inputs x[m..m+3]. The set-up keeps the
// feed-forward and pole tables on 16-byte boundaries, each feed-forward coefficient repeated over
// 16 bytes: aligned loads, which SSE2 arithmetic takes as operands. The feed-forward values
// w[m] = (b2*x[m-2] + b1*x[m-1]) + b0*x[m]; then y[m+j] from y[m-1], y[m-2] and w[m..m+3] through
// the pole table, each sum in its fixed grouping (no fused multiply-add in any build).
inline __m128 groupStep(const float* ff, const float* P, CarryF32& c, __m128 x)
{
	const __m128 x2 = _mm_shuffle_ps(c.in, x, _MM_SHUFFLE(1, 0, 3, 2)); // x[m-2 .. m+1]
	const __m128 t = _mm_shuffle_ps(c.in, x, _MM_SHUFFLE(0, 0, 3, 3));
	const __m128 x1 = _mm_shuffle_ps(t, x, _MM_SHUFFLE(2, 1, 2, 0));    // x[m-1 .. m+2]
	const __m128 b0 = _mm_load_ps(ff), b1 = _mm_load_ps(ff + 4), b2 = _mm_load_ps(ff + 8);
	const __m128 wv = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b2, x2), _mm_mul_ps(b1, x1)), _mm_mul_ps(b0, x));

	const __m128 P0 = _mm_load_ps(P), P4 = _mm_load_ps(P + 4), P8 = _mm_load_ps(P + 8);
	const __m128 P12 = _mm_load_ps(P + 12), P16 = _mm_load_ps(P + 16);
	const __m128 lastLane = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
	const __m128 Y1 = _mm_shuffle_ps(c.out, c.out, 0xff), Y2 = _mm_shuffle_ps(c.out, c.out, 0xaa);
	const __m128 w0 = _mm_shuffle_ps(wv, wv, 0x00);
	const __m128 w1 = _mm_shuffle_ps(wv, wv, 0x55);
	const __m128 w2 = _mm_shuffle_ps(wv, wv, 0xaa);
	const __m128 tw = _mm_and_ps(wv, lastLane);
	const __m128 fromY = _mm_add_ps(_mm_mul_ps(Y2, P4), _mm_mul_ps(Y1, P0));
	const __m128 fromW = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, P8), _mm_mul_ps(w1, P12)), _mm_add_ps(_mm_mul_ps(w2, P16), tw));
	const __m128 out = _mm_add_ps(fromY, fromW);
	c.in = x;
	c.out = out;
	return out;
}

inline __m128d groupStep(const double* ff, const double* P, CarryF64& c, __m128d x01, __m128d x23, __m128d& out01)
{
	const __m128d b0 = _mm_load_pd(ff), b1 = _mm_load_pd(ff + 2), b2 = _mm_load_pd(ff + 4);
	const __m128d x1lo = _mm_shuffle_pd(c.in, x01, 1), x1hi = _mm_shuffle_pd(x01, x23, 1); // x[m-1 .. m+2]
	const __m128d w01 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b2, c.in), _mm_mul_pd(b1, x1lo)), _mm_mul_pd(b0, x01));
	const __m128d w23 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b2, x01), _mm_mul_pd(b1, x1hi)), _mm_mul_pd(b0, x23));

	const __m128d P0 = _mm_load_pd(P), P2 = _mm_load_pd(P + 2), P4 = _mm_load_pd(P + 4), P6 = _mm_load_pd(P + 6);
	const __m128d P8 = _mm_load_pd(P + 8), P10 = _mm_load_pd(P + 10), P14 = _mm_load_pd(P + 14), P18 = _mm_load_pd(P + 18);
	const __m128d zero = _mm_setzero_pd();
	const __m128d Y1 = _mm_unpackhi_pd(c.out, c.out), Y2 = _mm_unpacklo_pd(c.out, c.out);
	const __m128d w0 = _mm_unpacklo_pd(w01, w01);
	const __m128d w1 = _mm_unpackhi_pd(w01, w01);
	const __m128d w2 = _mm_unpacklo_pd(w23, w23);
	const __m128d t1 = _mm_move_sd(w01, zero);
	const __m128d t3 = _mm_move_sd(w23, zero);
	out01 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(Y1, P0), _mm_mul_pd(Y2, P4)), _mm_add_pd(t1, _mm_mul_pd(w0, P8)));
	const __m128d fromW23 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(w1, P14), _mm_mul_pd(w0, P10)), _mm_add_pd(_mm_mul_pd(w2, P18), t3));
	const __m128d out23 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(Y2, P6), _mm_mul_pd(Y1, P2)), fromW23);
	c.in = x23;
	c.outLow = out01;
	c.out = out23;
	return out23;
}

// Lanes 2 and 3 (F32) or 0 and 1 (F64) of a carry vector: the values at m-2 and m-1.
inline float carryAt(__m128 v, int lane)
{
	alignas(16) float t[4];
	_mm_store_ps(t, v);
	return t[2 + lane];
}
inline double carryAt(__m128d v, int lane)
{
	return lane == 0 ? _mm_cvtsd_f64(v) : _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}
inline __m128 carryOf(float a, float b) { return _mm_setr_ps(0.0f, 0.0f, a, b); }
inline __m128d carryOf(double a, double b) { return _mm_setr_pd(a, b); }

template <typename T>
using CarryOf = std::conditional_t<sizeof(T) == 4, CarryF32, CarryF64>;

#if SIG_BUILD >= 1
// Two sections in one 256-bit vector, section 2p in the low half and 2p+1 in the high half, one
// group apart (the high half forms the group its partner formed one step before). Each half does
// exactly the operations of groupStep, so the bits are those of the one-section form; the halves
// only use the vector's full width.
struct PairF32
{
	__m256 in, out;
	__m256 b0, b1, b2, P0, P4, P8, P12, P16;
};
struct PairF64
{
	__m256d in, outLow, out;
	__m256d b0, b1, b2, P0, P2, P4, P6, P8, P10, P14, P18;
};

inline __m256 joinHalves(__m128 low, __m128 high) { return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1); }
inline __m256d joinHalves(__m128d low, __m128d high) { return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1); }

inline void pairSetUp(PairF32& q, const float* ff, const float* P, const CarryF32& c0, const CarryF32& c1)
{
	q.in = joinHalves(c0.in, c1.in);
	q.out = joinHalves(c0.out, c1.out);
	q.b0 = joinHalves(_mm_set1_ps(ff[0]), _mm_set1_ps(ff[12]));
	q.b1 = joinHalves(_mm_set1_ps(ff[4]), _mm_set1_ps(ff[16]));
	q.b2 = joinHalves(_mm_set1_ps(ff[8]), _mm_set1_ps(ff[20]));
	__m256* weights[5] = {&q.P0, &q.P4, &q.P8, &q.P12, &q.P16};
	for (int j = 0; j < 5; ++j)
		*weights[j] = joinHalves(_mm_loadu_ps(P + 4 * j), _mm_loadu_ps(P + kPolesPerBiquad + 4 * j));
}

inline void pairSetUp(PairF64& q, const double* ff, const double* P, const CarryF64& c0, const CarryF64& c1)
{
	q.in = joinHalves(c0.in, c1.in);
	q.outLow = joinHalves(c0.outLow, c1.outLow);
	q.out = joinHalves(c0.out, c1.out);
	q.b0 = joinHalves(_mm_set1_pd(ff[0]), _mm_set1_pd(ff[6]));
	q.b1 = joinHalves(_mm_set1_pd(ff[2]), _mm_set1_pd(ff[8]));
	q.b2 = joinHalves(_mm_set1_pd(ff[4]), _mm_set1_pd(ff[10]));
	__m256d* weights[8] = {&q.P0, &q.P2, &q.P4, &q.P6, &q.P8, &q.P10, &q.P14, &q.P18};
	const int at[8] = {0, 2, 4, 6, 8, 10, 14, 18};
	for (int j = 0; j < 8; ++j)
		*weights[j] = joinHalves(_mm_loadu_pd(P + at[j]), _mm_loadu_pd(P + kPolesPerBiquad + at[j]));
}

inline void pairTearDown(const PairF32& q, CarryF32& c0, CarryF32& c1)
{
	c0.in = _mm256_castps256_ps128(q.in);
	c1.in = _mm256_extractf128_ps(q.in, 1);
	c0.out = _mm256_castps256_ps128(q.out);
	c1.out = _mm256_extractf128_ps(q.out, 1);
}

inline void pairTearDown(const PairF64& q, CarryF64& c0, CarryF64& c1)
{
	c0.in = _mm256_castpd256_pd128(q.in);
	c1.in = _mm256_extractf128_pd(q.in, 1);
	c0.outLow = _mm256_castpd256_pd128(q.outLow);
	c1.outLow = _mm256_extractf128_pd(q.outLow, 1);
	c0.out = _mm256_castpd256_pd128(q.out);
	c1.out = _mm256_extractf128_pd(q.out, 1);
}

// groupStep on both halves; x holds the inputs of both.
inline void pairStep(PairF32& q, __m256 x)
{
	const __m256 x2 = _mm256_shuffle_ps(q.in, x, _MM_SHUFFLE(1, 0, 3, 2));
	const __m256 t = _mm256_shuffle_ps(q.in, x, _MM_SHUFFLE(0, 0, 3, 3));
	const __m256 x1 = _mm256_shuffle_ps(t, x, _MM_SHUFFLE(2, 1, 2, 0));
	const __m256 wv = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(q.b2, x2), _mm256_mul_ps(q.b1, x1)), _mm256_mul_ps(q.b0, x));
	const __m256 lastLane = _mm256_castsi256_ps(_mm256_set_epi32(-1, 0, 0, 0, -1, 0, 0, 0));
	const __m256 Y1 = _mm256_shuffle_ps(q.out, q.out, 0xff), Y2 = _mm256_shuffle_ps(q.out, q.out, 0xaa);
	const __m256 w0 = _mm256_shuffle_ps(wv, wv, 0x00);
	const __m256 w1 = _mm256_shuffle_ps(wv, wv, 0x55);
	const __m256 w2 = _mm256_shuffle_ps(wv, wv, 0xaa);
	const __m256 tw = _mm256_and_ps(wv, lastLane);
	const __m256 fromY = _mm256_add_ps(_mm256_mul_ps(Y2, q.P4), _mm256_mul_ps(Y1, q.P0));
	const __m256 fromW = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(w0, q.P8), _mm256_mul_ps(w1, q.P12)),
									   _mm256_add_ps(_mm256_mul_ps(w2, q.P16), tw));
	q.in = x;
	q.out = _mm256_add_ps(fromY, fromW);
}

inline void pairStep(PairF64& q, __m256d x01, __m256d x23)
{
	const __m256d x1lo = _mm256_shuffle_pd(q.in, x01, 5), x1hi = _mm256_shuffle_pd(x01, x23, 5);
	const __m256d w01 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(q.b2, q.in), _mm256_mul_pd(q.b1, x1lo)), _mm256_mul_pd(q.b0, x01));
	const __m256d w23 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(q.b2, x01), _mm256_mul_pd(q.b1, x1hi)), _mm256_mul_pd(q.b0, x23));
	const __m256d zero = _mm256_setzero_pd();
	const __m256d Y1 = _mm256_unpackhi_pd(q.out, q.out), Y2 = _mm256_unpacklo_pd(q.out, q.out);
	const __m256d w0 = _mm256_unpacklo_pd(w01, w01);
	const __m256d w1 = _mm256_unpackhi_pd(w01, w01);
	const __m256d w2 = _mm256_unpacklo_pd(w23, w23);
	const __m256d t1 = _mm256_blend_pd(w01, zero, 5);
	const __m256d t3 = _mm256_blend_pd(w23, zero, 5);
	const __m256d out01 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(Y1, q.P0), _mm256_mul_pd(Y2, q.P4)), _mm256_add_pd(t1, _mm256_mul_pd(w0, q.P8)));
	const __m256d fromW23 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(w1, q.P14), _mm256_mul_pd(w0, q.P10)),
										  _mm256_add_pd(_mm256_mul_pd(w2, q.P18), t3));
	q.in = x23;
	q.outLow = out01;
	q.out = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(Y2, q.P6), _mm256_mul_pd(Y1, q.P2)), fromW23);
}

template <typename T>
using PairOf = std::conditional_t<sizeof(T) == 4, PairF32, PairF64>;

// Steps [kBegin, kEnd) of the wavefront while every section of the chunk is inside the block
// (count even): section i forms group k - i. The pairs run from the last to the first, so each
// reads its predecessor's outputs before the predecessor moves on.
template <typename T>
void pairedSteps(const T* in, T* dst, const T* feedForward, const T* poles, CarryOf<T>* carry, int count, int kBegin, int kEnd)
{
	constexpr int kRepeat = FilterKind<T>::feedForwardRepeat;
	PairOf<T> pair[kChunk / 2];
	const int pairs = count / 2;
	for (int p = 0; p < pairs; ++p)
		pairSetUp(pair[p], feedForward + 3 * kRepeat * 2 * p, poles + kPolesPerBiquad * 2 * p, carry[2 * p], carry[2 * p + 1]);
	for (int k = kBegin; k < kEnd; ++k)
	{
		// The last section writes its group k - (count - 1).
		const int mLast = 2 + 4 * (k - count + 1);
		for (int p = pairs - 1; p >= 0; --p)
		{
			PairOf<T>& q = pair[p];
			if constexpr (sizeof(T) == 4)
			{
				const __m256 x = p == 0 ? joinHalves(_mm_loadu_ps(in + 2 + 4 * k), _mm256_castps256_ps128(q.out))
										: _mm256_permute2f128_ps(pair[p - 1].out, q.out, 0x21);
				pairStep(q, x);
				if (p == pairs - 1)
					_mm_storeu_ps(dst + mLast, _mm256_extractf128_ps(q.out, 1));
			}
			else
			{
				const __m256d x01 = p == 0 ? joinHalves(_mm_loadu_pd(in + 2 + 4 * k), _mm256_castpd256_pd128(q.outLow))
										   : _mm256_permute2f128_pd(pair[p - 1].outLow, q.outLow, 0x21);
				const __m256d x23 = p == 0 ? joinHalves(_mm_loadu_pd(in + 4 + 4 * k), _mm256_castpd256_pd128(q.out))
										   : _mm256_permute2f128_pd(pair[p - 1].out, q.out, 0x21);
				pairStep(q, x01, x23);
				if (p == pairs - 1)
				{
					_mm_storeu_pd(dst + mLast, _mm256_extractf128_pd(q.outLow, 1));
					_mm_storeu_pd(dst + mLast + 2, _mm256_extractf128_pd(q.out, 1));
				}
			}
		}
	}
	for (int p = 0; p < pairs; ++p)
		pairTearDown(pair[p], carry[2 * p], carry[2 * p + 1]);
}
#endif

#if SIG_BUILD == 0
// The SSE2 build's steps while every section of the chunk (count >= 2) is inside the block: the
// sections without tests, the last one writing dst, the first one reading the input.
inline void steadySteps(const float* in, float* dst, const float* feedForward, const float* poles, CarryF32* carry,
						int count, int kBegin, int kEnd)
{
	constexpr int kStride = 3 * FilterKind<float>::feedForwardRepeat;
	const int last = count - 1;
	for (int k = kBegin; k < kEnd; ++k)
	{
		const __m128 out = groupStep(feedForward + kStride * last, poles + kPolesPerBiquad * last, carry[last], carry[last - 1].out);
		_mm_storeu_ps(dst + 2 + 4 * (k - last), out);
		for (int i = last - 1; i >= 1; --i)
			groupStep(feedForward + kStride * i, poles + kPolesPerBiquad * i, carry[i], carry[i - 1].out);
		groupStep(feedForward, poles, carry[0], _mm_loadu_ps(in + 2 + 4 * k));
	}
}

inline void steadySteps(const double* in, double* dst, const double* feedForward, const double* poles, CarryF64* carry,
						int count, int kBegin, int kEnd)
{
	constexpr int kStride = 3 * FilterKind<double>::feedForwardRepeat;
	const int last = count - 1;
	for (int k = kBegin; k < kEnd; ++k)
	{
		__m128d out01;
		const __m128d out23 = groupStep(feedForward + kStride * last, poles + kPolesPerBiquad * last, carry[last],
										carry[last - 1].outLow, carry[last - 1].out, out01);
		double* y = dst + 2 + 4 * (k - last);
		_mm_storeu_pd(y, out01);
		_mm_storeu_pd(y + 2, out23);
		for (int i = last - 1; i >= 1; --i)
			groupStep(feedForward + kStride * i, poles + kPolesPerBiquad * i, carry[i], carry[i - 1].outLow, carry[i - 1].out,
					  out01);
		const double* x = in + 2 + 4 * k;
		groupStep(feedForward, poles, carry[0], _mm_loadu_pd(x), _mm_loadu_pd(x + 2), out01);
	}
}
#endif

// Steps [kBegin, kEnd) of the wavefront one section at a time; sections outside the block in a
// step (before their first group or past their last) are skipped.
template <typename T>
void singleSteps(const T* in, T* dst, const T* feedForward, const T* poles, CarryOf<T>* carry, int count, int groups,
				 int kBegin, int kEnd)
{
	constexpr int kRepeat = FilterKind<T>::feedForwardRepeat;
	for (int k = kBegin; k < kEnd; ++k)
	{
		const int hi = std::min(count - 1, k), lo = std::max(0, k - groups + 1);
		for (int i = hi; i >= lo; --i)
		{
			const int m = 2 + 4 * (k - i);
			const T* ff = feedForward + 3 * kRepeat * i;
			const T* P = poles + kPolesPerBiquad * i;
			if constexpr (sizeof(T) == 4)
			{
				const __m128 x = i == 0 ? _mm_loadu_ps(in + m) : carry[i - 1].out;
				const __m128 out = groupStep(ff, P, carry[i], x);
				if (i == count - 1)
					_mm_storeu_ps(dst + m, out);
			}
			else
			{
				const __m128d x01 = i == 0 ? _mm_loadu_pd(in + m) : carry[i - 1].outLow;
				const __m128d x23 = i == 0 ? _mm_loadu_pd(in + m + 2) : carry[i - 1].out;
				__m128d out01;
				const __m128d out23 = groupStep(ff, P, carry[i], x01, x23, out01);
				if (i == count - 1)
				{
					_mm_storeu_pd(dst + m, out01);
					_mm_storeu_pd(dst + m + 2, out23);
				}
			}
		}
	}
}

// Sections [first, first + count) over the block: input from in (src or dst), output to dst.
template <typename T>
void pipelinedChunk(const T* in, T* dst, int n, const sigIirState* state, int first, int count)
{
	constexpr int kRepeat = FilterKind<T>::feedForwardRepeat;
	const T* taps = static_cast<const T*>(state->taps) + 5 * first;
	const T* feedForward = static_cast<const T*>(state->feedForward) + 3 * kRepeat * first;
	const T* poles = static_cast<const T*>(state->poles) + kPolesPerBiquad * first;
	T* delay = static_cast<T*>(state->delayLine) + 2 * first;
	CarryOf<T> carry[kChunk];

	// The two leading outputs of every section, from its delay line.
	T x0 = in[0], x1 = in[1];
	for (int i = 0; i < count; ++i)
	{
		const T* t = taps + 5 * i;
		const T s1 = delay[2 * i], s2 = delay[2 * i + 1];
		const T y0 = t[0] * x0 + s1;
		const T y1 = ((s2 - t[3] * y0) + t[0] * x1) + t[1] * x0;
		carry[i].in = carryOf(x0, x1);
		carry[i].out = carryOf(y0, y1);
		if constexpr (sizeof(T) == 8)
			carry[i].outLow = _mm_setzero_pd();
		x0 = y0;
		x1 = y1;
	}
	dst[0] = x0;
	dst[1] = x1;

	// The groups, as a wavefront: in step k section i forms group k - i. While every section is
	// inside the block, two sections share a vector where the build has 256-bit ones.
	const int groups = (n - 2) / 4;
	const int steps = groups + count - 1;
	int k = 0;
#if SIG_BUILD >= 1
	const int full = count - 1; // the first step with every section inside the block
	if (count % 2 == 0 && groups > full)
	{
		singleSteps(in, dst, feedForward, poles, carry, count, groups, 0, full);
		pairedSteps(in, dst, feedForward, poles, carry, count, full, groups);
		k = groups;
	}
#else
	const int full = count - 1;
	if (count >= 2 && groups > full)
	{
		singleSteps(in, dst, feedForward, poles, carry, count, groups, 0, full);
		steadySteps(in, dst, feedForward, poles, carry, count, full, groups);
		k = groups;
	}
#endif
	singleSteps(in, dst, feedForward, poles, carry, count, groups, k, steps);

	// The (n - 2) mod 4 leftover outputs one at a time, and the new delay values, section by
	// section; xs holds the section's inputs from m-2 (m = the first leftover) to n-1.
	const int rest = n - 2 - 4 * groups;
	T xs[6];
	for (int j = 0; j < rest; ++j)
		xs[2 + j] = in[2 + 4 * groups + j];
	for (int i = 0; i < count; ++i)
	{
		const T* t = taps + 5 * i;
		const T* ff = feedForward + 3 * kRepeat * i;
		const T* P = poles + kPolesPerBiquad * i;
		const T p1 = P[0], p2 = P[4];
		xs[0] = carryAt(carry[i].in, 0);
		xs[1] = carryAt(carry[i].in, 1);
		T r2 = carryAt(carry[i].out, 0), r1 = carryAt(carry[i].out, 1);
		T ys[4];
		for (int j = 0; j < rest; ++j)
		{
			const T w = (ff[2 * kRepeat] * xs[j] + ff[kRepeat] * xs[j + 1]) + ff[0] * xs[j + 2];
			const T v = (w + p2 * r2) + p1 * r1;
			ys[j] = v;
			r2 = r1;
			r1 = v;
		}
		const T s1In = t[2] * xs[rest] + t[1] * xs[rest + 1];
		const T s2In = t[2] * xs[rest + 1];
		delay[2 * i] = (p2 * r2 + p1 * r1) + s1In;
		delay[2 * i + 1] = p2 * r1 + s2In;
		for (int j = 0; j < rest; ++j)
			xs[2 + j] = ys[j];
	}
	for (int j = 0; j < rest; ++j)
		dst[2 + 4 * groups + j] = xs[2 + j];
}

// Runs of up to kChunk sections, pipelined, with an even count where there are more sections
// to come; a lone section runs section by section (nothing to overlap its recursion with).
template <typename T>
void blockPath(const T* src, T* dst, int n, const sigIirState* state)
{
	const int total = state->numBiquads;

	for (int first = 0; first < total;)
	{
		const int left = total - first;
		const int count = left >= kChunk ? kChunk : left > 1 ? left & ~1 : 1;
		const T* in = first == 0 ? src : dst;
		if (count == 1)
			sectionBySection(in, dst, n, state, first, 1);
		else
			pipelinedChunk(in, dst, n, state, first, count);
		first += count;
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
