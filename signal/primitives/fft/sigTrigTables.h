// Constant tables of the sine/cosine kernels: windows of the binary expansion of 2/pi for the exact
// reduction, and the split sine rows with their quarter-turn rotations for the cosines.
#pragma once

#include "signal/primitives/fft/sigTrigTableData.h"

#include <array>
#include <cstdint>

namespace sigTrigData
{
constexpr int kTwoOverPiBitCount = 64 * static_cast<int>(sizeof kTwoOverPiBits / sizeof kTwoOverPiBits[0]);

// Bits k0 .. k0+63 of 2/pi as one word, bit k having weight 2^-k; bits above the point (k < 1) are 0.
constexpr uint64_t twoOverPiChunk(int k0)
{
	if (k0 < 1)
	{
		int shift = 1 - k0;
		return shift >= 64 ? 0 : twoOverPiChunk(1) >> shift;
	}
	int word = (k0 - 1) / 64;
	int offset = (k0 - 1) % 64;
	constexpr int kWords = kTwoOverPiBitCount / 64;
	uint64_t high = word < kWords ? kTwoOverPiBits[word] : 0;
	uint64_t low = word + 1 < kWords ? kTwoOverPiBits[word + 1] : 0;
	return offset == 0 ? high : (high << offset) | (low >> (64 - offset));
}

// Window e holds floor(2^(e-56) * 2/pi) mod 2^96, most significant word first.
struct WindowF32
{
	uint32_t w[3];
};
constexpr std::array<WindowF32, 256> makeWindowsF32()
{
	std::array<WindowF32, 256> table{};
	for (int e = 0; e < 256; ++e)
	{
		int last = e - 56; // weight 2^0 of the window sits on bit 'last'
		for (int i = 0; i < 3; ++i)
			table[e].w[i] = static_cast<uint32_t>(twoOverPiChunk(last - 95 + 32 * i) >> 32);
	}
	return table;
}

// Window e holds floor(2^(e-885) * 2/pi) mod 2^192, most significant word first.
struct WindowF64
{
	uint64_t w[3];
};
constexpr std::array<WindowF64, 2048> makeWindowsF64()
{
	std::array<WindowF64, 2048> table{};
	for (int e = 0; e < 2048; ++e)
	{
		int last = e - 885;
		for (int i = 0; i < 3; ++i)
			table[e].w[i] = twoOverPiChunk(last - 191 + 64 * i);
	}
	return table;
}

template <class T, int Rows>
struct RowTable
{
	T r[Rows][4];
};

template <class T, int Rows>
constexpr RowTable<T, Rows> rotateRows(const T (&rows)[Rows][4], int by)
{
	RowTable<T, Rows> table{};
	for (int j = 0; j < Rows; ++j)
		for (int c = 0; c < 4; ++c)
			table.r[j][c] = rows[(j + by) % Rows][c];
	return table;
}

inline constexpr std::array<WindowF32, 256> kWindowsF32 = makeWindowsF32();
inline constexpr std::array<WindowF64, 2048> kWindowsF64 = makeWindowsF64();

// Row j of a cosine table describes theta_j + pi/2, since cos(theta + r) = sin(theta + pi/2 + r).
inline constexpr RowTable<float, 256> kCosineRowsF32 = rotateRows(kSineRowsF32, 64);
inline constexpr RowTable<double, 512> kCosineRowsF64 = rotateRows(kSineRowsF64, 128);
} // namespace sigTrigData
