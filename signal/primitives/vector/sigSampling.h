// Up- and down-sampling of float signals by an integer factor, one copy per processor build.
#pragma once

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigStatus.h"

SIG_PER_BUILD(
	sigStatus sigSampleDownF32(const float* src, int srcLen, float* dst, int* pDstLen, int factor, int* pPhase);
	sigStatus sigSampleUpF32(const float* src, int srcLen, float* dst, int* pDstLen, int factor, int* pPhase);
)
