// Builders of the bit-reversal tables that the FFT set-up stores in its spec: the order table of
// the first FFT pass, and the swap and two-level tables of the largest transforms.
#include "signal/primitives/vector/sigBitReverse.h"

#include <cstdint>

namespace SIG_NS
{
namespace
{

// Next reversed index from the previous one: the carry runs from the top bit downwards, so each
// step costs a few bits of work instead of a full reversal.
inline int stepReversed(int c, int half)
{
	int d = half;
	while (d <= c)
	{
		c -= d;
		d >>= 1;
	}
	return c + d;
}

inline int* alignUp64(int* p)
{
	uintptr_t a = (reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63);
	return reinterpret_cast<int*>(a);
}

} // namespace

int* sigBuildOrderTable(int m, int* table)
{
	if (m < 2)
		return table;
	const int b = 1 << (m - 2);
	int c = 0;
	for (int i = 1; i < b; ++i)
	{
		c = stepReversed(c, b >> 1);
		table[i] = 2 * c;
	}
	table[0] = 0;
	table[b] = 0;
	return alignUp64(table + b + 1);
}

int* sigBuildSwapTable(int m, int* table)
{
	if (m < 2)
		return table;
	const int b = 1 << (m - 2);
	int c = 0;
	int f = 0;
	int g = b - 1;
	for (int k = 1; k < b; ++k)
	{
		c = stepReversed(c, b >> 1);
		if (k < c)
		{
			table[f] = 4 * k;
			table[f + 1] = 4 * c;
			f += 2;
		}
		else if (k == c)
		{
			table[g] = 4 * k;
			--g;
		}
	}
	table[f] = 0;
	table[b] = 0;
	return alignUp64(table + b + 1);
}

int* sigBuildTwoLevelTable(int m, int s, int* table)
{
	const int r = 1 << (m - 2 * s);
	table[0] = 0;
	int c = 0;
	for (int i = 1; i < r; ++i)
	{
		c = stepReversed(c, r >> 1);
		table[i] = c << s;
	}
	return sigBuildSwapTable(2 * s, table + r);
}

} // namespace SIG_NS
