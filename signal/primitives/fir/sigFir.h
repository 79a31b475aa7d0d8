// FIR filter of one build: the public size query, initialisation and filtering (reached through the
// entry table), and the direct-form kernels and FFT-form routines behind the filtering.
#pragma once

#include <cstdint>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigStatus.h"
#include "signal/primitives/fir/sigFirSpec.h"

SIG_PER_BUILD(
	sigStatus sigFirGetBufferSizes(int tapsLen, int dataType, int* specSize, int* bufSize);
	sigStatus sigFirInitF32(const float* taps, int tapsLen, int algorithm, uint8_t* specMemory);
	sigStatus sigFirInitF64(const double* taps, int tapsLen, int algorithm, uint8_t* specMemory);
	sigStatus sigFirFilterF32(const float* src, float* dst, int len, const uint8_t* specMemory,
	                          const float* dlySrc, float* dlyDst, uint8_t* buf);
	sigStatus sigFirFilterF64(const double* src, double* dst, int len, const uint8_t* specMemory,
	                          const double* dlySrc, double* dlyDst, uint8_t* buf);

	// Direct-form kernels: y[k] = sum over i of hrev[i] * x[k + i], k = 0 .. count-1, from the taps
	// table of the filter spec. x and y must not overlap (some paths accumulate in y); no checks.
	void firDirectBroadcastF32(const float* table, const float* x, float* y, int count, int n);
	void firDirectStaggeredF32(const float* table, const float* x, float* y, int count, int n, int layout);
	void firDirectF64(const double* table, const double* x, double* y, int count, int n, int layout);
	void firDirectPairedF64(const double* table, const double* x, double* y, int count, int n);

	// Overlap-save filtering through the real FFT; work holds the transform block (L elements) and
	// the transforms' work buffer behind it. Returns 0 or the first failing transform status.
	sigStatus firFilterFftF32(const FirSpecF32* spec, const float* src, const float* dlySrc, float* dlyDst,
	                          float* dst, int len, uint8_t* work);
	sigStatus firFilterFftF64(const FirSpecF64* spec, const double* src, const double* dlySrc, double* dlyDst,
	                          double* dst, int len, uint8_t* work);
)
