// Direct-form FIR kernels for doubles: the broadcast table (up to 8 taps) and the paired table (9
// taps and more), whose main path serves four outputs from two taps per step and carries filters
// longer than 64 taps through y.
#include "signal/primitives/fir/sigFir.h"
#include "signal/primitives/fir/sigFirLanes.h"

#include <algorithm>

namespace SIG_NS
{
namespace
{
using namespace firLanes;

// Sequential sum of one output over reversed taps hrev[i] = taps[i * stride].
SIG_FFT_INLINE void sequentialSingle(const double* taps, int stride, int n, const double* x, double* y)
{
	double s = 0.0;
	for (int i = 0; i < n; ++i)
		s = s + taps[i * stride] * ld(x + i);
	st(y, s);
}

SIG_FFT_INLINE void sequentialBlock4(const double* taps, int stride, int n, const double* x, double* y)
{
	D4 acc = splat(0.0);
	for (int i = 0; i < n; ++i)
		acc = acc + splat(taps[i * stride]) * loadU(x + i);
	storeU(y, acc);
}

// ---- broadcast table: row n-1-i holds hrev[i] in its four lanes ----

// A group of g taps summed as (p0 + p1) + (p2 + p3), (p0 + p1) + p2, p0 + p1 or p0.
template <class V>
SIG_FFT_INLINE V groupSum(const V p[4], int g)
{
	switch (g)
	{
	case 4:
		return (p[0] + p[1]) + (p[2] + p[3]);
	case 3:
		return (p[0] + p[1]) + p[2];
	case 2:
		return p[0] + p[1];
	default:
		return p[0];
	}
}

template <int Count>
SIG_FFT_INLINE void groupBlock(const double h[4], int g, bool first, const double* xa, double* y)
{
	for (int v = 0; v < Count; ++v)
	{
		D4 p[4];
		for (int j = 0; j < g; ++j)
			p[j] = splat(h[j]) * loadU(xa + 4 * v + j);
		const D4 s = groupSum(p, g);
		storeU(y + 4 * v, first ? s : loadU(y + 4 * v) + s);
	}
}

SIG_FFT_INLINE void groupSingle(const double h[4], int g, bool first, const double* xa, double* y)
{
	double p[4];
	for (int j = 0; j < g; ++j)
		p[j] = h[j] * ld(xa + j);
	const double s = groupSum(p, g);
	st(y, first ? s : ld(y) + s);
}

void broadcastGrouped(const double* table, int n, const double* x, double* y, int count)
{
	for (int a = 0; a < n; a += 4)
	{
		const int g = std::min(4, n - a);
		double h[4] = {};
		for (int j = 0; j < g; ++j)
			h[j] = table[4 * (n - 1 - (a + j))];
		const bool first = a == 0;
		const double* xa = x + a;
		int k = 0;
		for (; count - k >= 16; k += 16)
			groupBlock<4>(h, g, first, xa + k, y + k);
		if (count - k >= 8)
		{
			groupBlock<2>(h, g, first, xa + k, y + k);
			k += 8;
		}
		if (count - k >= 4)
		{
			groupBlock<1>(h, g, first, xa + k, y + k);
			k += 4;
		}
		for (; k < count; ++k)
			groupSingle(h, g, first, xa + k, y + k);
	}
}

// ---- paired table: A[j] = hrev[j], B[j] = hrev[j-1] (B = A + m), zeros past the taps ----

// Taps b, b+1, ... of one chunk over 8 outputs (two groups of 4): the even accumulator holds the
// products of taps b+2j and b+2j+1 for outputs k and k+2, the odd one those of taps b+2j-1 and
// b+2j for outputs k+1 and k+3.
SIG_FFT_INLINE D4 pairedGroup(const double* A, const double* B, int pairs, const double* x)
{
	D4 e = loadPairTwice(A) * loadU(x);
	D4 o = loadPairTwice(B) * loadU(x);
	for (int j = 1; j < pairs; ++j)
	{
		const D4 xs = loadU(x + 2 * j);
		e = e + loadPairTwice(A + 2 * j) * xs;
		o = o + loadPairTwice(B + 2 * j) * xs;
	}
	return addAdjacentPairs(e, o);
}

void pairedMain(const double* A, const double* B, int n, const double* x, double* y, int count)
{
	int b = 0, remaining = n;
	bool first = true;
	// Chunks of 32 pairs while more than 61 taps remain, then one closing chunk of the rest; a
	// chunk may reach past the last tap, where the table's zeros cancel the terms.
	while (remaining >= 0)
	{
		const int pairs = remaining > 61 ? 32 : remaining / 2 + 1;
		for (int k = 0; k < count; k += 8)
			for (int half = 0; half < 8; half += 4)
			{
				const D4 r = pairedGroup(A + b, B + b, pairs, x + k + half + b);
				double* yk = y + k + half;
				storeU(yk, first ? r : loadU(yk) + r);
			}
		first = false;
		if (remaining <= 61)
			break;
		b += 64;
		remaining -= 64;
	}
}

} // namespace

void firDirectF64(const double* table, const double* x, double* y, int count, int n, int layout)
{
	if (layout == kFirLayoutReversed)
	{
		firDirectPairedF64(table, x, y, count, n);
		return;
	}
	// Row n-1-i of the table holds hrev[i]: reversed taps at stride -4 from the last row.
	const double* hrev = table + 4 * (n - 1);
	int k = 0;
	if ((addressOf(y) & 7) != 0 || (addressOf(x) & 7) != 0)
	{
		for (; count - k >= 4; k += 4)
			sequentialBlock4(hrev, -4, n, x + k, y + k);
		for (; k < count; ++k)
			sequentialSingle(hrev, -4, n, x + k, y + k);
		return;
	}
	const int prefix = std::min(count, int(((32 - (addressOf(y) & 31)) & 31) / 8));
	for (; k < prefix; ++k)
		sequentialSingle(hrev, -4, n, x + k, y + k);
	if (count > prefix)
		broadcastGrouped(table, n, x + prefix, y + prefix, count - prefix);
}

void firDirectPairedF64(const double* table, const double* x, double* y, int count, int n)
{
	const double* A = table;
	const double* B = table + ((n + 2) & ~1);
	int k = 0;
	if ((addressOf(y) & 3) != 0)
	{
		for (; count - k >= 8; k += 4)
			sequentialBlock4(A, 1, n, x + k, y + k);
		for (; k < count; ++k)
			sequentialSingle(A, 1, n, x + k, y + k);
		return;
	}
	// q outputs bring an 8-byte aligned y to a 32-byte boundary.
	const int q = std::min(count, int((8 - (addressOf(y) & 31) / 8) % 8));
	for (; q - k >= 4; k += 4)
		sequentialBlock4(A, 1, n, x + k, y + k);
	for (; k < q; ++k)
		sequentialSingle(A, 1, n, x + k, y + k);
	const int rest = count - q;
	const int main = rest > 8 ? 8 * ((rest - 8) / 8) : 0;
	if (main > 0)
		pairedMain(A, B, n, x + k, y + k, main);
	k += main;
	for (; count - k >= 4; k += 4)
		sequentialBlock4(A, 1, n, x + k, y + k);
	for (; k < count; ++k)
		sequentialSingle(A, 1, n, x + k, y + k);
}

} // namespace SIG_NS
