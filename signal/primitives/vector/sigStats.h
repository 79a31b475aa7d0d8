// Extremes and sums over float and double arrays, declared once per build so the dispatch and
// the tests can reach each build's copy directly.
#pragma once

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigStatus.h"

SIG_PER_BUILD(
	sigStatus sigMaxF32(const float* src, int len, float* pMax);
	sigStatus sigMaxF64(const double* src, int len, double* pMax);
	sigStatus sigMinF64(const double* src, int len, double* pMin);
	sigStatus sigMinMaxF32(const float* src, int len, float* pMin, float* pMax);
	sigStatus sigMinMaxF64(const double* src, int len, double* pMin, double* pMax);
	sigStatus sigMaxIndexF64(const double* src, int len, double* pMax, int* pIndex);
	sigStatus sigMinIndexF64(const double* src, int len, double* pMin, int* pIndex);
	sigStatus sigMinMaxIndexF64(const double* src, int len, double* pMin, int* pMinIndex, double* pMax, int* pMaxIndex);
	sigStatus sigSumF32(const float* src, int len, float* pSum, int hint);
	sigStatus sigSumF64(const double* src, int len, double* pSum);
)
