// Typed allocation, copy, zero and set of one build, for routines of the same build that
// call them directly (no dispatch); the byte-level copy and zero are internal.
#pragma once

#include <cstdint>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigStatus.h"
#include "signal/primitives/core/sigTypes.h"

SIG_PER_BUILD(
	int16_t* sigMallocI16(int len);
	float* sigMallocF32(int len);
	sigC32* sigMallocC32(int len);
	int32_t* sigMallocI32(int len);
	double* sigMallocF64(int len);
	uint8_t* sigMallocBytes(int len);
	void sigFree(void* block);

	sigStatus sigCopyI16(const int16_t* src, int16_t* dst, int len);
	sigStatus sigCopyF32(const float* src, float* dst, int len);
	sigStatus sigCopyI32(const int32_t* src, int32_t* dst, int len);
	sigStatus sigCopyF64(const double* src, double* dst, int len);
	sigStatus sigZeroI16(int16_t* dst, int len);
	sigStatus sigZeroF32(float* dst, int len);
	sigStatus sigZeroI32(int32_t* dst, int len);
	sigStatus sigZeroF64(double* dst, int len);
	sigStatus sigSetF32(float* dst, int len, float value);
	sigStatus sigSetF64(double* dst, int len, double value);

	// src and dst must be the same range or must not overlap.
	sigStatus sigCopyBytes(const uint8_t* src, uint8_t* dst, int bytes);
	sigStatus sigZeroBytes(uint8_t* dst, int bytes);
)
