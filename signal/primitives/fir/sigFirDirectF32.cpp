// Direct-form FIR kernels for floats: the broadcast table (up to 31 taps) and the staggered table
// (32 taps and more). Every path adds each output's products in tap order, so all paths and all
// builds give the bits of the plain sequential sum (up to the sign of a zero result).
#include "signal/primitives/fir/sigFir.h"
#include "signal/primitives/fir/sigFirLanes.h"

#include <algorithm>

namespace SIG_NS
{
namespace
{
using namespace firLanes;

// ---- broadcast table: row n-1-i holds hrev[i] in every lane ----

struct Broadcast
{
	const float* table;
	int n;
	float hrev(int i) const { return table[8 * (n - 1 - i)]; }
};

// Sequential sum of one output.
SIG_FFT_INLINE void broadcastSingle(const Broadcast& t, const float* x, float* y)
{
	float s = 0.0f;
	for (int i = 0; i < t.n; ++i)
		s = s + t.hrev(i) * ld(x + i);
	st(y, s);
}

// Sequential sums of Count vectors of outputs, each tap broadcast across the lanes.
template <class V, int Count>
SIG_FFT_INLINE void broadcastBlock(const Broadcast& t, const float* x, float* y)
{
	constexpr int w = kWidth<V>;
	V acc[Count];
	for (int v = 0; v < Count; ++v)
		acc[v] = splat<V>(0.0f);
	for (int i = 0; i < t.n; ++i)
	{
		const V h = splat<V>(t.hrev(i));
		for (int v = 0; v < Count; ++v)
			acc[v] = acc[v] + h * loadU<V>(x + i + w * v);
	}
	for (int v = 0; v < Count; ++v)
		storeU(y + w * v, acc[v]);
}

// Arrays off their natural alignment: whole outputs one after the other.
void broadcastOutputMajor(const Broadcast& t, const float* x, float* y, int count)
{
	int k = 0;
	for (; count - k >= 32; k += 32)
		broadcastBlock<F8, 4>(t, x + k, y + k);
	if (count - k >= 16)
	{
		broadcastBlock<F8, 2>(t, x + k, y + k);
		k += 16;
	}
	if (count - k >= 8)
	{
		broadcastBlock<F8, 1>(t, x + k, y + k);
		k += 8;
	}
	if (count - k >= 4)
	{
		broadcastBlock<F4, 1>(t, x + k, y + k);
		k += 4;
	}
	for (; k < count; ++k)
		broadcastSingle(t, x + k, y + k);
}

// One tap group (g taps from reversed tap a) over Count vectors of outputs: the first group writes
// ((p0 + p1) + p2) + p3, every later group adds its products to y one by one.
template <class V, int Count>
SIG_FFT_INLINE void groupBlock(const float h[4], int g, bool first, const float* xa, float* y)
{
	constexpr int w = kWidth<V>;
	for (int v = 0; v < Count; ++v)
	{
		const float* xv = xa + w * v;
		V s = first ? splat<V>(h[0]) * loadU<V>(xv) : loadU<V>(y + w * v) + splat<V>(h[0]) * loadU<V>(xv);
		for (int j = 1; j < g; ++j)
			s = s + splat<V>(h[j]) * loadU<V>(xv + j);
		storeU(y + w * v, s);
	}
}

SIG_FFT_INLINE void groupSingle(const float h[4], int g, bool first, const float* xa, float* y)
{
	float s = first ? h[0] * ld(xa) : ld(y) + h[0] * ld(xa);
	for (int j = 1; j < g; ++j)
		s = s + h[j] * ld(xa + j);
	st(y, s);
}

// Tap-major sweep: y is 32-byte aligned here and used as the running sum.
void broadcastGrouped(const Broadcast& t, const float* x, float* y, int count)
{
	for (int a = 0; a < t.n; a += 4)
	{
		const int g = std::min(4, t.n - a);
		float h[4] = {};
		for (int j = 0; j < g; ++j)
			h[j] = t.hrev(a + j);
		const bool first = a == 0;
		const float* xa = x + a;
		int k = 0;
		for (; count - k >= 32; k += 32)
			groupBlock<F8, 4>(h, g, first, xa + k, y + k);
		if (count - k >= 16)
		{
			groupBlock<F8, 2>(h, g, first, xa + k, y + k);
			k += 16;
		}
		if (count - k >= 8)
		{
			groupBlock<F8, 1>(h, g, first, xa + k, y + k);
			k += 8;
		}
		if (count - k >= 4)
		{
			groupBlock<F4, 1>(h, g, first, xa + k, y + k);
			k += 4;
		}
		for (; k < count; ++k)
			groupSingle(h, g, first, xa + k, y + k);
	}
}

// ---- staggered table: lane c of row r holds hrev[r-c] (or 0), rows 0 .. n+6 ----

SIG_FFT_INLINE void staggeredSingle(const float* table, int n, const float* x, float* y)
{
	float s = 0.0f;
	for (int r = 0; r < n; ++r)
		s = s + table[8 * r] * ld(x + r);
	st(y, s);
}

// Eight outputs: the rows in order, each times one broadcast sample.
SIG_FFT_INLINE void staggeredBlock8(const float* table, int n, const float* x, float* y)
{
	F8 acc = loadU<F8>(table) * splat<F8>(ld(x));
	int r = 1;
	for (; r + 8 <= n + 7; r += 8)
		for (int u = 0; u < 8; ++u)
			acc = acc + loadU<F8>(table + 8 * (r + u)) * splat<F8>(ld(x + r + u));
	for (; r + 4 <= n + 7; r += 4)
		for (int u = 0; u < 4; ++u)
			acc = acc + loadU<F8>(table + 8 * (r + u)) * splat<F8>(ld(x + r + u));
	for (; r < n + 7; ++r)
		acc = acc + loadU<F8>(table + 8 * r) * splat<F8>(ld(x + r));
	storeU(y, acc);
}

// Sixteen outputs: two accumulators fed by the same rows, taken 8 per step, then the last
// (n + 7) mod 8 rows.
SIG_FFT_INLINE void staggeredBlock16(const float* table, int n, const float* x, float* y)
{
	const int rows = n + 7;
	const F8 row0 = loadU<F8>(table);
	F8 a0 = row0 * splat<F8>(ld(x)), a1 = row0 * splat<F8>(ld(x + 8));
	int r = 1;
#if SIG_BUILD == 0
	// Four samples per load, each spread over the lanes by one shuffle (else a load and a
	// shuffle per sample): the SSE2 build runs short of instruction slots here, not of adders.
	for (; r + 8 <= rows; r += 8)
	{
		const __m128 p0 = _mm_loadu_ps(x + r), p1 = _mm_loadu_ps(x + r + 4);
		const __m128 q0 = _mm_loadu_ps(x + 8 + r), q1 = _mm_loadu_ps(x + 12 + r);
		auto step = [&](int u, __m128 p, __m128 q) {
			const F8 row = loadU<F8>(table + 8 * (r + u));
			a0 = a0 + row * F8{p, p};
			a1 = a1 + row * F8{q, q};
		};
		step(0, _mm_shuffle_ps(p0, p0, 0x00), _mm_shuffle_ps(q0, q0, 0x00));
		step(1, _mm_shuffle_ps(p0, p0, 0x55), _mm_shuffle_ps(q0, q0, 0x55));
		step(2, _mm_shuffle_ps(p0, p0, 0xaa), _mm_shuffle_ps(q0, q0, 0xaa));
		step(3, _mm_shuffle_ps(p0, p0, 0xff), _mm_shuffle_ps(q0, q0, 0xff));
		step(4, _mm_shuffle_ps(p1, p1, 0x00), _mm_shuffle_ps(q1, q1, 0x00));
		step(5, _mm_shuffle_ps(p1, p1, 0x55), _mm_shuffle_ps(q1, q1, 0x55));
		step(6, _mm_shuffle_ps(p1, p1, 0xaa), _mm_shuffle_ps(q1, q1, 0xaa));
		step(7, _mm_shuffle_ps(p1, p1, 0xff), _mm_shuffle_ps(q1, q1, 0xff));
	}
#else
	for (; r + 8 <= rows; r += 8)
		for (int u = 0; u < 8; ++u)
		{
			const F8 row = loadU<F8>(table + 8 * (r + u));
			a0 = a0 + row * splat<F8>(ld(x + r + u));
			a1 = a1 + row * splat<F8>(ld(x + 8 + r + u));
		}
#endif
	for (; r < rows; ++r)
	{
		const F8 row = loadU<F8>(table + 8 * r);
		a0 = a0 + row * splat<F8>(ld(x + r));
		a1 = a1 + row * splat<F8>(ld(x + 8 + r));
	}
	storeU(y, a0);
	storeU(y + 8, a1);
}

} // namespace

void firDirectBroadcastF32(const float* table, const float* x, float* y, int count, int n)
{
	const Broadcast t{table, n};
	if ((addressOf(y) & 3) != 0 || (addressOf(x) & 3) != 0)
	{
		broadcastOutputMajor(t, x, y, count);
		return;
	}
	const int prefix = std::min(count, int(((32 - (addressOf(y) & 31)) & 31) / 4));
	for (int k = 0; k < prefix; ++k)
		broadcastSingle(t, x + k, y + k);
	if (count > prefix)
		broadcastGrouped(t, x + prefix, y + prefix, count - prefix);
}

void firDirectStaggeredF32(const float* table, const float* x, float* y, int count, int n, int)
{
	int k = 0;
	if ((addressOf(y) & 3) != 0)
	{
		for (; count - k >= 8; k += 8)
			staggeredBlock8(table, n, x + k, y + k);
		for (; k < count; ++k)
			staggeredSingle(table, n, x + k, y + k);
		return;
	}
	if ((addressOf(y) & 31) != 0)
	{
		// One block of 8 and 8 - m single outputs bring y to the next 32-byte boundary.
		const int m = int((addressOf(y) & 31) / 4);
		const int end = std::min(count, 16 - m);
		if (end >= 8)
		{
			staggeredBlock8(table, n, x, y);
			k = 8;
		}
		for (; k < end; ++k)
			staggeredSingle(table, n, x + k, y + k);
	}
	for (; count - k >= 16; k += 16)
		staggeredBlock16(table, n, x + k, y + k);
	for (; count - k >= 8; k += 8)
		staggeredBlock8(table, n, x + k, y + k);
	for (; k < count; ++k)
		staggeredSingle(table, n, x + k, y + k);
}

} // namespace SIG_NS
