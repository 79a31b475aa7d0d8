// Packed-spectrum product, in-place scaling and square root that the FFT plans and FIR filters
// call within their own build.
#pragma once

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigStatus.h"

SIG_PER_BUILD(
	sigStatus sigMulPackedF32(const float* src, float* srcDst, int len);
	sigStatus sigMulPackedF64(const double* src, double* srcDst, int len);
	sigStatus sigMulConstInPlaceF32(float* srcDst, int len, float factor);
	sigStatus sigMulConstInPlaceF64(double* srcDst, int len, double factor);
	double sigSqrtF64(double x);
)
