// Biquad IIR cascades of one build: state size, set-up, delay-line read and filtering.
#pragma once

#include <cstdint>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigStatus.h"
#include "signal/primitives/vector/sigIirState.h"

SIG_PER_BUILD(
	sigStatus sigIirBiquadGetStateSizeF32(int numBiquads, int* pSize);
	sigStatus sigIirBiquadGetStateSizeF64(int numBiquads, int* pSize);
	sigStatus sigIirBiquadInitF32(sigIirState** ppState, const float* taps, int numBiquads, const float* delayLine, uint8_t* stateMemory);
	sigStatus sigIirBiquadInitF64(sigIirState** ppState, const double* taps, int numBiquads, const double* delayLine, uint8_t* stateMemory);
	sigStatus sigIirGetDelayLineF32(const sigIirState* state, float* dst);
	sigStatus sigIirGetDelayLineF64(const sigIirState* state, double* dst);
	sigStatus sigIirFilterF32(const float* src, float* dst, int len, sigIirState* state);
	sigStatus sigIirFilterF64(const double* src, double* dst, int len, sigIirState* state);
)
