// Packed-spectrum product, in-place scaling and square root that the FFT plans and FIR filters
// call within their own build.
#pragma once

#include "signal/primitives/core/sigStatus.h"

#define SIG_DECLARE_FFT_VECTOR(ns)                                                                   \
	namespace ns                                                                                     \
	{                                                                                                \
	sigStatus sigMulPackedF32(const float* src, float* srcDst, int len);                             \
	sigStatus sigMulPackedF64(const double* src, double* srcDst, int len);                           \
	sigStatus sigMulConstInPlaceF32(float* srcDst, int len, float factor);                           \
	sigStatus sigMulConstInPlaceF64(double* srcDst, int len, double factor);                         \
	double sigSqrtF64(double x);                                                                     \
	}

SIG_DECLARE_FFT_VECTOR(sigBuild0)
SIG_DECLARE_FFT_VECTOR(sigBuild1)
SIG_DECLARE_FFT_VECTOR(sigBuild2)
SIG_DECLARE_FFT_VECTOR(sigBuild3)

#undef SIG_DECLARE_FFT_VECTOR
