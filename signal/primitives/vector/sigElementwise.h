// Element-wise arithmetic and float/double conversion, one copy per processor build.
#pragma once

#include "signal/primitives/core/sigStatus.h"

#define SIG_DECLARE_ELEMENTWISE(ns)                                                                  \
	namespace ns                                                                                     \
	{                                                                                                \
	sigStatus sigAbsF32(const float* src, float* dst, int len);                                      \
	sigStatus sigAbsF64(const double* src, double* dst, int len);                                    \
	sigStatus sigAddF32(const float* src1, const float* src2, float* dst, int len);                   \
	sigStatus sigAddF64(const double* src1, const double* src2, double* dst, int len);                \
	sigStatus sigConvertF32ToF64(const float* src, double* dst, int len);                            \
	sigStatus sigConvertF64ToF32(const double* src, float* dst, int len);                            \
	sigStatus sigMaxEveryF32(const float* src1, const float* src2, float* dst, int len);              \
	sigStatus sigMaxEveryF64(const double* src1, const double* src2, double* dst, int len);           \
	sigStatus sigMulConstF32(const float* src, float* dst, int len, float factor);                   \
	sigStatus sigMulConstF64(const double* src, double* dst, int len, double factor);                \
	sigStatus sigMulF32(const float* src1, const float* src2, float* dst, int len);                   \
	sigStatus sigMulF64(const double* src1, const double* src2, double* dst, int len);                \
	sigStatus sigSqrF32(const float* src, float* dst, int len);                                      \
	sigStatus sigSqrF64(const double* src, double* dst, int len);                                    \
	}

SIG_DECLARE_ELEMENTWISE(sigBuild0)
SIG_DECLARE_ELEMENTWISE(sigBuild1)
SIG_DECLARE_ELEMENTWISE(sigBuild2)
SIG_DECLARE_ELEMENTWISE(sigBuild3)

#undef SIG_DECLARE_ELEMENTWISE
