// Bit-reversal tables of the FFT set-up (order, swap and two-level tables) and the in-place
// bit-reversal permutation of complex float and double arrays that the swap table drives.
#pragma once

#define SIG_DECLARE_BIT_REVERSE(ns)                                                                  \
	namespace ns                                                                                     \
	{                                                                                                \
	int* sigBuildOrderTable(int m, int* table);                                                      \
	int* sigBuildSwapTable(int m, int* table);                                                       \
	int* sigBuildTwoLevelTable(int m, int s, int* table);                                            \
	void sigBitReversePermuteC32(float* data, int n, const int* table);                             \
	void sigBitReversePermuteC64(double* data, int n, const int* table);                            \
	}

SIG_DECLARE_BIT_REVERSE(sigBuild0)
SIG_DECLARE_BIT_REVERSE(sigBuild1)
SIG_DECLARE_BIT_REVERSE(sigBuild2)
SIG_DECLARE_BIT_REVERSE(sigBuild3)

#undef SIG_DECLARE_BIT_REVERSE
