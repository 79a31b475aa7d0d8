// Bit-reversal tables and the in-place complex permutation, checked in every build.
#include "signal/primitives/vector/sigBitReverse.h"
#include "signal/primitives/vector/tests/sigBuildsForTest.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

int reverseBits(int x, int bits)
{
	int r = 0;
	for (int i = 0; i < bits; ++i)
		r |= ((x >> i) & 1) << (bits - 1 - i);
	return r;
}

class SigBitReverse : public SigEveryBuild
{
protected:
	// Builds into a 64-byte aligned buffer pre-filled with a sentinel, so untouched slots show.
	std::vector<int> fillTable(int* (*builder)(int, int*), int m, int** end = nullptr)
	{
		storage_.assign(4096 + 64, kSentinel);
		int* table = alignedStart();
		int* e = builder(m, table);
		if (end)
			*end = e;
		return std::vector<int>(table, table + (m < 2 ? 1 : (1 << (m - 2)) + 1));
	}

	int* alignedStart()
	{
		uintptr_t a = (reinterpret_cast<uintptr_t>(storage_.data()) + 63) & ~uintptr_t(63);
		return reinterpret_cast<int*>(a);
	}

	static constexpr int kSentinel = 0x5a5a5a5a;
	std::vector<int> storage_;
};

TEST_P(SigBitReverse, TablesMatchTheirWorkedExamples)
{
	auto order = SIG_ALL_BUILDS(sigBuildOrderTable)[build()];
	auto swap = SIG_ALL_BUILDS(sigBuildSwapTable)[build()];
	auto twoLevel = SIG_ALL_BUILDS(sigBuildTwoLevelTable)[build()];

	EXPECT_EQ(fillTable(order, 2), (std::vector<int>{0, 0}));
	EXPECT_EQ(fillTable(order, 4), (std::vector<int>{0, 4, 2, 6, 0}));

	EXPECT_EQ(fillTable(swap, 2), (std::vector<int>{0, 0}));
	EXPECT_EQ(fillTable(swap, 3), (std::vector<int>{0, 4, 0}));
	EXPECT_EQ(fillTable(swap, 4), (std::vector<int>{4, 8, 0, 12, 0}));
	EXPECT_EQ(fillTable(swap, 5), (std::vector<int>{4, 16, 12, 24, 0, 28, 20, 8, 0}));

	storage_.assign(256, kSentinel);
	int* t = alignedStart();
	int* end = twoLevel(6, 2, t);
	EXPECT_EQ(std::vector<int>(t, t + 9), (std::vector<int>{0, 8, 4, 12, 4, 8, 0, 12, 0}));
	EXPECT_EQ(end, t + 16); // swap table ends at t + 9, next 64-byte boundary
}

TEST_P(SigBitReverse, BuildersBelowOrderTwoWriteNothing)
{
	for (auto builder : {SIG_ALL_BUILDS(sigBuildOrderTable)[build()], SIG_ALL_BUILDS(sigBuildSwapTable)[build()]})
	{
		for (int m : {-3, 0, 1})
		{
			int* end = nullptr;
			std::vector<int> t = fillTable(builder, m, &end);
			EXPECT_EQ(end, alignedStart());
			EXPECT_EQ(t[0], kSentinel);
		}
	}
}

TEST_P(SigBitReverse, TablesFollowTheReversalAtEveryOrder)
{
	auto order = SIG_ALL_BUILDS(sigBuildOrderTable)[build()];
	auto swap = SIG_ALL_BUILDS(sigBuildSwapTable)[build()];
	for (int m = 2; m <= 13; ++m)
	{
		SCOPED_TRACE(m);
		const int b = 1 << (m - 2);
		int* end = nullptr;
		std::vector<int> v = fillTable(order, m, &end);
		for (int i = 0; i < b; ++i)
			ASSERT_EQ(v[i], 2 * reverseBits(i, m - 2));
		EXPECT_EQ(v[b], 0);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(end) % 64, 0u);
		EXPECT_GE(end, alignedStart() + b + 1);
		EXPECT_LT(end, alignedStart() + b + 1 + 16);
		EXPECT_EQ(alignedStart()[b + 1], kSentinel);

		std::vector<int> s = fillTable(swap, m);
		std::vector<int> expect;
		for (int k = 1; k < b; ++k)
			if (k < reverseBits(k, m - 2))
			{
				expect.push_back(4 * k);
				expect.push_back(4 * reverseBits(k, m - 2));
			}
		expect.push_back(0);
		for (int k = b - 1; k >= 1; --k)
			if (k == reverseBits(k, m - 2))
				expect.push_back(4 * k);
		expect.push_back(0);
		ASSERT_EQ(s, expect);
	}
	// Sizes the large transforms rely on: 120 pairs and 15 fixed points at order 10, 496 and 31 at 12.
	std::vector<int> s10 = fillTable(swap, 10);
	EXPECT_EQ(s10[240], 0);
	EXPECT_EQ(s10.size(), 257u);
	std::vector<int> s12 = fillTable(swap, 12);
	EXPECT_EQ(s12[992], 0);
	EXPECT_EQ(s12.size(), 1025u);
}

TEST_P(SigBitReverse, TwoLevelTableHoldsTileEntriesThenSwapTable)
{
	auto twoLevel = SIG_ALL_BUILDS(sigBuildTwoLevelTable)[build()];
	auto swap = SIG_ALL_BUILDS(sigBuildSwapTable)[build()];
	for (auto [m, s] : {std::pair{10, 5}, {12, 5}, {13, 6}, {16, 6}})
	{
		SCOPED_TRACE(m);
		const int r = 1 << (m - 2 * s);
		std::vector<int> mem(r + (1 << (2 * s - 2)) + 64);
		std::vector<int> ref((1 << (2 * s - 2)) + 64);
		int* end = twoLevel(m, s, mem.data());
		int* refEnd = swap(2 * s, ref.data());
		for (int i = 0; i < r; ++i)
			ASSERT_EQ(mem[i], reverseBits(i, m - 2 * s) << s);
		for (int i = 0; i <= (1 << (2 * s - 2)); ++i)
			ASSERT_EQ(mem[r + i], ref[i]);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(end) % 64, 0u);
		EXPECT_GE(end, mem.data() + r + (1 << (2 * s - 2)) + 1);
		(void)refEnd;
	}
}

// Fills element j with a value that names j, at a chosen byte offset from a 64-byte boundary.
template <typename T>
struct ComplexBuffer
{
	ComplexBuffer(int n, int byteOffset) : raw(size_t(n) * 2 * sizeof(T) + 128)
	{
		uintptr_t a = (reinterpret_cast<uintptr_t>(raw.data()) + 63) & ~uintptr_t(63);
		data = reinterpret_cast<T*>(a + byteOffset);
		for (int j = 0; j < n; ++j)
		{
			T re = T(j);
			T im = T(-j - 0.5);
			std::memcpy(data + 2 * j, &re, sizeof(T));
			std::memcpy(data + 2 * j + 1, &im, sizeof(T));
		}
	}
	T re(int j) const { T v; std::memcpy(&v, data + 2 * j, sizeof(T)); return v; }
	T im(int j) const { T v; std::memcpy(&v, data + 2 * j + 1, sizeof(T)); return v; }
	std::vector<unsigned char> raw;
	T* data;
};

TEST_P(SigBitReverse, SmallPermutationsMatchTheirExamples)
{
	auto permute = SIG_ALL_BUILDS(sigBitReversePermuteC32)[build()];
	int t4[] = {0, 0};
	ComplexBuffer<float> a(4, 0);
	permute(a.data, 4, t4);
	EXPECT_EQ((std::vector<float>{a.re(0), a.re(1), a.re(2), a.re(3)}), (std::vector<float>{0, 2, 1, 3}));

	int t8[] = {0, 4, 0};
	ComplexBuffer<float> b(8, 0);
	permute(b.data, 8, t8);
	std::vector<float> got;
	for (int j = 0; j < 8; ++j)
		got.push_back(b.re(j));
	EXPECT_EQ(got, (std::vector<float>{0, 4, 2, 6, 1, 5, 3, 7}));

	// n below 4 neither reads the table nor touches the data.
	for (int n : {0, 1, 2})
	{
		ComplexBuffer<float> c(2, 0);
		ComplexBuffer<double> d(2, 0);
		permute(c.data, n, nullptr);
		SIG_ALL_BUILDS(sigBitReversePermuteC64)[build()](d.data, n, nullptr);
		EXPECT_EQ(c.re(1), 1.0f);
		EXPECT_EQ(d.re(1), 1.0);
	}
}

template <typename T, typename Permute, typename Swap>
void expectFullReversal(Permute permute, Swap swapBuilder, int m, int byteOffset)
{
	SCOPED_TRACE(testing::Message() << "m=" << m << " offset=" << byteOffset);
	const int n = 1 << m;
	std::vector<int> table((n >> 2) + 64);
	swapBuilder(m, table.data());
	ComplexBuffer<T> buf(n, byteOffset);
	std::vector<unsigned char> before(buf.raw);
	permute(buf.data, n, table.data());
	for (int j = 0; j < n; ++j)
	{
		const int from = reverseBits(j, m);
		ASSERT_EQ(buf.re(j), T(from)) << j;
		ASSERT_EQ(buf.im(j), T(-from - 0.5)) << j;
	}
	permute(buf.data, n, table.data());
	EXPECT_EQ(buf.raw, before); // twice restores, and nothing around the array changed
}

TEST_P(SigBitReverse, PermutationReversesAllBitsAtEveryAlignment)
{
	auto swap = SIG_ALL_BUILDS(sigBuildSwapTable)[build()];
	for (int m : {2, 3, 4, 5, 10, 12})
	{
		for (int offset : {0, 4, 8, 12})
			expectFullReversal<float>(SIG_ALL_BUILDS(sigBitReversePermuteC32)[build()], swap, m, offset);
		for (int offset : {0, 8})
			expectFullReversal<double>(SIG_ALL_BUILDS(sigBitReversePermuteC64)[build()], swap, m, offset);
	}
}

SIG_INSTANTIATE_EVERY_BUILD(SigBitReverse);

} // namespace
