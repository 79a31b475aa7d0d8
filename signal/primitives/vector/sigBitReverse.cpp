// In-place bit-reversal permutation of complex arrays. One swap-table entry names a group of four
// elements (2k, 2k+1, 2k+h, 2k+h+1); reversing all bits maps group k onto group rev(k), so each
// pair entry exchanges eight elements crosswise and each fixed point swaps two.
#include "signal/primitives/vector/sigBitReverse.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace SIG_NS
{
namespace
{

// Elements are moved as whole units of the given width; memcpy keeps the moves legal at any
// alignment and compiles to single loads and stores.
template <typename Unit, int UnitsPerElement>
struct UnitMover
{
	static void swap(Unit* base, int a, int b)
	{
		Unit* pa = base + a * UnitsPerElement;
		Unit* pb = base + b * UnitsPerElement;
		for (int u = 0; u < UnitsPerElement; ++u)
		{
			Unit x;
			Unit y;
			std::memcpy(&x, pa + u, sizeof(Unit));
			std::memcpy(&y, pb + u, sizeof(Unit));
			std::memcpy(pa + u, &y, sizeof(Unit));
			std::memcpy(pb + u, &x, sizeof(Unit));
		}
	}

	// Group k (element p = 2k) against group k' (q = 2k'): p<->q, p+1<->q+h, p+h<->q+1, p+h+1<->q+h+1.
	static void swapGroups(Unit* base, int p, int q, int h)
	{
		swap(base, p, q);
		swap(base, p + 1, q + h);
		swap(base, p + h, q + 1);
		swap(base, p + h + 1, q + h + 1);
	}
};

// Walks the swap table: pairs while the first entry is positive, then the 0 that ends them (group
// 0) and the fixed points up to the closing 0.
template <typename PairFn, typename FixedFn>
inline void walkSwapTable(const int* table, PairFn pairFn, FixedFn fixedFn)
{
	const int* t = table;
	while (t[0] > 0)
	{
		pairFn(t[0] / 2, t[1] / 2);
		t += 2;
	}
	fixedFn(0);
	for (++t; *t != 0; ++t)
		fixedFn(*t / 2);
}

// Complex floats on a 16-byte boundary: elements 2k and 2k+1 form one aligned 16-byte unit, so a
// pair entry is four loads, an exchange of 8-byte halves and four stores.
void permuteC32Aligned16(float* data, int h, const int* table)
{
	double* d = reinterpret_cast<double*>(data); // one double slot per complex float
	walkSwapTable(
		table,
		[&](int p, int q) {
			__m128d a = _mm_load_pd(d + p);
			__m128d b = _mm_load_pd(d + p + h);
			__m128d c = _mm_load_pd(d + q);
			__m128d e = _mm_load_pd(d + q + h);
			_mm_store_pd(d + p, _mm_unpacklo_pd(c, e));
			_mm_store_pd(d + p + h, _mm_unpackhi_pd(c, e));
			_mm_store_pd(d + q, _mm_unpacklo_pd(a, b));
			_mm_store_pd(d + q + h, _mm_unpackhi_pd(a, b));
		},
		[&](int p) {
			__m128d x = _mm_load_sd(d + p + 1);
			__m128d y = _mm_load_sd(d + p + h);
			_mm_store_sd(d + p + 1, y);
			_mm_store_sd(d + p + h, x);
		});
}

template <typename Mover, typename Unit>
void permuteByUnits(Unit* base, int h, const int* table)
{
	walkSwapTable(
		table, [&](int p, int q) { Mover::swapGroups(base, p, q, h); },
		[&](int p) { Mover::swap(base, p + 1, p + h); });
}

void permuteC64(double* data, int h, const int* table, bool aligned)
{
	auto load = [aligned](const double* p) { return aligned ? _mm_load_pd(p) : _mm_loadu_pd(p); };
	auto store = [aligned](double* p, __m128d v) {
		if (aligned)
			_mm_store_pd(p, v);
		else
			_mm_storeu_pd(p, v);
	};
	auto swap = [&](int a, int b) {
		__m128d x = load(data + 2 * a);
		__m128d y = load(data + 2 * b);
		store(data + 2 * a, y);
		store(data + 2 * b, x);
	};
	walkSwapTable(
		table,
		[&](int p, int q) {
			__m128d a0 = load(data + 2 * p);
			__m128d a1 = load(data + 2 * (p + 1));
			__m128d b0 = load(data + 2 * (p + h));
			__m128d b1 = load(data + 2 * (p + h + 1));
			__m128d c0 = load(data + 2 * q);
			__m128d c1 = load(data + 2 * (q + 1));
			__m128d e0 = load(data + 2 * (q + h));
			__m128d e1 = load(data + 2 * (q + h + 1));
			store(data + 2 * p, c0);
			store(data + 2 * (p + 1), e0);
			store(data + 2 * (p + h), c1);
			store(data + 2 * (p + h + 1), e1);
			store(data + 2 * q, a0);
			store(data + 2 * (q + 1), b0);
			store(data + 2 * (q + h), a1);
			store(data + 2 * (q + h + 1), b1);
		},
		[&](int p) { swap(p + 1, p + h); });
}

} // namespace

void sigBitReversePermuteC32(float* data, int n, const int* table)
{
	if (n < 4)
		return;
	const int h = n / 2;
	const uintptr_t addr = reinterpret_cast<uintptr_t>(data);
	if ((addr & 15) == 0)
		permuteC32Aligned16(data, h, table);
	else if ((addr & 7) == 0)
		permuteByUnits<UnitMover<uint64_t, 1>>(reinterpret_cast<uint64_t*>(data), h, table);
	else
		permuteByUnits<UnitMover<uint32_t, 2>>(reinterpret_cast<uint32_t*>(data), h, table);
}

void sigBitReversePermuteC64(double* data, int n, const int* table)
{
	if (n < 4)
		return;
	permuteC64(data, n / 2, table, (reinterpret_cast<uintptr_t>(data) & 15) == 0);
}

} // namespace SIG_NS
