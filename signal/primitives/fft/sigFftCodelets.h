// Straight-line FFT codelets of the real transforms up to 32 points and of the half-length complex
// transforms up to 64 points, double and float, reached through forward and inverse slot tables.
// Codelets check nothing and keep no state; src and dst are the same array or do not overlap.
#pragma once

#include "signal/primitives/core/sigBuild.h"

// A slot holds a scaled member (src, dst, scale) or an unscaled one (src, dst); the row of the slot
// says which: 0-5 real scaled, 6-11 real unscaled, 12-18 complex scaled, 19-25 complex unscaled.
// For order k the slots are k, 6 + k (real, orders 0-5) and 11 + k, 18 + k (complex, orders 1-7).
using FftCodeletScaledF64 = void (*)(const double* src, double* dst, double scale);
using FftCodeletUnscaledF64 = void (*)(const double* src, double* dst);
using FftCodeletScaledF32 = void (*)(const float* src, float* dst, float scale);
using FftCodeletUnscaledF32 = void (*)(const float* src, float* dst);

union FftCodeletF64
{
	FftCodeletScaledF64 scaled;
	FftCodeletUnscaledF64 unscaled;
};
union FftCodeletF32
{
	FftCodeletScaledF32 scaled;
	FftCodeletUnscaledF32 unscaled;
};

inline constexpr int kFftCodeletSlots = 26;

SIG_PER_BUILD(
	extern const FftCodeletF64 fftCodeletsForwardF64[kFftCodeletSlots];
	extern const FftCodeletF64 fftCodeletsInverseF64[kFftCodeletSlots];
	extern const FftCodeletF32 fftCodeletsForwardF32[kFftCodeletSlots];
	extern const FftCodeletF32 fftCodeletsInverseF32[kFftCodeletSlots];

	// Real members: N doubles to the packed spectrum [X0, X(N/2), Re X1, Im X1, ...] and back.
	void fftRealScaled1F64(const double* src, double* dst, double scale);
	void fftRealScaled2F64(const double* src, double* dst, double scale);
	void fftRealForwardScaled4F64(const double* src, double* dst, double scale);
	void fftRealInverseScaled4F64(const double* src, double* dst, double scale);
	void fftRealForwardScaled8F64(const double* src, double* dst, double scale);
	void fftRealInverseScaled8F64(const double* src, double* dst, double scale);
	void fftRealForwardScaled16F64(const double* src, double* dst, double scale);
	void fftRealInverseScaled16F64(const double* src, double* dst, double scale);
	void fftRealForwardScaled32F64(const double* src, double* dst, double scale);
	void fftRealInverseScaled32F64(const double* src, double* dst, double scale);
	void fftReal1F64(const double* src, double* dst);
	void fftReal2F64(const double* src, double* dst);
	void fftRealForward4F64(const double* src, double* dst);
	void fftRealInverse4F64(const double* src, double* dst);
	void fftRealForward8F64(const double* src, double* dst);
	void fftRealInverse8F64(const double* src, double* dst);
	void fftRealForward16F64(const double* src, double* dst);
	void fftRealInverse16F64(const double* src, double* dst);
	void fftRealForward32F64(const double* src, double* dst);
	void fftRealInverse32F64(const double* src, double* dst);

	// Complex members: M interleaved complex doubles in natural order, unnormalised DFT.
	void fftComplexScaled1F64(const double* src, double* dst, double scale);
	void fftComplexScaled2F64(const double* src, double* dst, double scale);
	void fftComplexForwardScaled4F64(const double* src, double* dst, double scale);
	void fftComplexInverseScaled4F64(const double* src, double* dst, double scale);
	void fftComplexForwardScaled8F64(const double* src, double* dst, double scale);
	void fftComplexInverseScaled8F64(const double* src, double* dst, double scale);
	void fftComplexForwardScaled16F64(const double* src, double* dst, double scale);
	void fftComplexInverseScaled16F64(const double* src, double* dst, double scale);
	void fftComplexForwardScaled32F64(const double* src, double* dst, double scale);
	void fftComplexInverseScaled32F64(const double* src, double* dst, double scale);
	void fftComplexForwardScaled64F64(const double* src, double* dst, double scale);
	void fftComplexInverseScaled64F64(const double* src, double* dst, double scale);
	void fftComplex1F64(const double* src, double* dst);
	void fftComplex2F64(const double* src, double* dst);
	void fftComplexForward4F64(const double* src, double* dst);
	void fftComplexInverse4F64(const double* src, double* dst);
	void fftComplexForward8F64(const double* src, double* dst);
	void fftComplexInverse8F64(const double* src, double* dst);
	void fftComplexForward16F64(const double* src, double* dst);
	void fftComplexInverse16F64(const double* src, double* dst);
	void fftComplexForward32F64(const double* src, double* dst);
	void fftComplexInverse32F64(const double* src, double* dst);
	void fftComplexForward64F64(const double* src, double* dst);
	void fftComplexInverse64F64(const double* src, double* dst);

	// Float twins.
	void fftRealScaled1F32(const float* src, float* dst, float scale);
	void fftRealScaled2F32(const float* src, float* dst, float scale);
	void fftRealForwardScaled4F32(const float* src, float* dst, float scale);
	void fftRealInverseScaled4F32(const float* src, float* dst, float scale);
	void fftRealForwardScaled8F32(const float* src, float* dst, float scale);
	void fftRealInverseScaled8F32(const float* src, float* dst, float scale);
	void fftRealForwardScaled16F32(const float* src, float* dst, float scale);
	void fftRealInverseScaled16F32(const float* src, float* dst, float scale);
	void fftRealForwardScaled32F32(const float* src, float* dst, float scale);
	void fftRealInverseScaled32F32(const float* src, float* dst, float scale);
	void fftReal1F32(const float* src, float* dst);
	void fftReal2F32(const float* src, float* dst);
	void fftRealForward4F32(const float* src, float* dst);
	void fftRealInverse4F32(const float* src, float* dst);
	void fftRealForward8F32(const float* src, float* dst);
	void fftRealInverse8F32(const float* src, float* dst);
	void fftRealForward16F32(const float* src, float* dst);
	void fftRealInverse16F32(const float* src, float* dst);
	void fftRealForward32F32(const float* src, float* dst);
	void fftRealInverse32F32(const float* src, float* dst);

	void fftComplexScaled1F32(const float* src, float* dst, float scale);
	void fftComplexScaled2F32(const float* src, float* dst, float scale);
	void fftComplexForwardScaled4F32(const float* src, float* dst, float scale);
	void fftComplexInverseScaled4F32(const float* src, float* dst, float scale);
	void fftComplexForwardScaled8F32(const float* src, float* dst, float scale);
	void fftComplexInverseScaled8F32(const float* src, float* dst, float scale);
	void fftComplexForwardScaled16F32(const float* src, float* dst, float scale);
	void fftComplexInverseScaled16F32(const float* src, float* dst, float scale);
	void fftComplexForwardScaled32F32(const float* src, float* dst, float scale);
	void fftComplexInverseScaled32F32(const float* src, float* dst, float scale);
	void fftComplexForwardScaled64F32(const float* src, float* dst, float scale);
	void fftComplexInverseScaled64F32(const float* src, float* dst, float scale);
	void fftComplex1F32(const float* src, float* dst);
	void fftComplex2F32(const float* src, float* dst);
	void fftComplexForward4F32(const float* src, float* dst);
	void fftComplexInverse4F32(const float* src, float* dst);
	void fftComplexForward8F32(const float* src, float* dst);
	void fftComplexInverse8F32(const float* src, float* dst);
	void fftComplexForward16F32(const float* src, float* dst);
	void fftComplexInverse16F32(const float* src, float* dst);
	void fftComplexForward32F32(const float* src, float* dst);
	void fftComplexInverse32F32(const float* src, float* dst);
	void fftComplexForward64F32(const float* src, float* dst);
	void fftComplexInverse64F32(const float* src, float* dst);
)
