// Vector sine and cosine of float and double arrays: the fixed entry points and the copy in each build.
#pragma once

#include "signal/primitives/core/sigStatus.h"

// Fixed entry points: bound to one kernel for the life of the process, without dispatch (every build
// gives the same bits, so the baseline one serves every processor).
sigStatus sigSinF32(const float* src, float* dst, int len);
sigStatus sigCosF32(const float* src, float* dst, int len);
sigStatus sigSinF64(const double* src, double* dst, int len);
sigStatus sigCosF64(const double* src, double* dst, int len);

// The kernels of each build, called directly by code of the same build (the quarter-wave sine tables).
#define SIG_TRIG_DECLARE_BUILD(ns)                                  \
	namespace ns                                                    \
	{                                                               \
	sigStatus sigSinF32(const float* src, float* dst, int len);     \
	sigStatus sigCosF32(const float* src, float* dst, int len);     \
	sigStatus sigSinF64(const double* src, double* dst, int len);   \
	sigStatus sigCosF64(const double* src, double* dst, int len);   \
	}

SIG_TRIG_DECLARE_BUILD(sigBuild0)
SIG_TRIG_DECLARE_BUILD(sigBuild1)
SIG_TRIG_DECLARE_BUILD(sigBuild2)
SIG_TRIG_DECLARE_BUILD(sigBuild3)

#undef SIG_TRIG_DECLARE_BUILD
