// Up- and down-sampling of float signals by an integer factor, one copy per processor build.
#pragma once

#include "signal/primitives/core/sigStatus.h"

#define SIG_DECLARE_SAMPLING(ns)                                                                     \
	namespace ns                                                                                     \
	{                                                                                                \
	sigStatus sigSampleDownF32(const float* src, int srcLen, float* dst, int* pDstLen, int factor,    \
		int* pPhase);                                                                                \
	sigStatus sigSampleUpF32(const float* src, int srcLen, float* dst, int* pDstLen, int factor,      \
		int* pPhase);                                                                                \
	}

SIG_DECLARE_SAMPLING(sigBuild0)
SIG_DECLARE_SAMPLING(sigBuild1)
SIG_DECLARE_SAMPLING(sigBuild2)
SIG_DECLARE_SAMPLING(sigBuild3)

#undef SIG_DECLARE_SAMPLING
