// Bit-reversal tables of the FFT set-up (order, swap and two-level tables) and the in-place
// bit-reversal permutation of complex float and double arrays that the swap table drives.
#pragma once

#include "signal/primitives/core/sigBuild.h"

SIG_PER_BUILD(
	int* sigBuildOrderTable(int m, int* table);
	int* sigBuildSwapTable(int m, int* table);
	int* sigBuildTwoLevelTable(int m, int s, int* table);
	void sigBitReversePermuteC32(float* data, int n, const int* table);
	void sigBitReversePermuteC64(double* data, int n, const int* table);
)
