// Real FFT of one build: size queries and plan set-up in caller memory, the forward and inverse
// transforms, and the table builders and large-order stages behind them. Internal to the library:
// the FIR filters of the same build are the callers.
#pragma once

#include <cstdint>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigStatus.h"
#include "signal/primitives/fft/sigFftRealSpec.h"

SIG_PER_BUILD(
	sigStatus sigFftRealGetSizeF64(int order, int flag, int hint, int* specSize, int* specBufferSize,
	                               int* workBufferSize);
	sigStatus sigFftRealGetSizeF32(int order, int flag, int hint, int* specSize, int* specBufferSize,
	                               int* workBufferSize);
	sigStatus sigFftComplexGetSizeF64(int order, int flag, int hint, int* specSize, int* specBufferSize,
	                                  int* workBufferSize);
	sigStatus sigFftComplexGetSizeF32(int order, int flag, int hint, int* specSize, int* specBufferSize,
	                                  int* workBufferSize);
	sigStatus sigFftRealInitF64(FftRealSpecF64** plan, int order, int flag, int hint, uint8_t* planMemory,
	                            uint8_t* specBuffer);
	sigStatus sigFftRealInitF32(FftRealSpecF32** plan, int order, int flag, int hint, uint8_t* planMemory,
	                            uint8_t* specBuffer);

	sigStatus sigFftRealForwardF64(const double* src, double* dst, const FftRealSpecF64* plan, uint8_t* work);
	sigStatus sigFftRealInverseF64(const double* src, double* dst, const FftRealSpecF64* plan, uint8_t* work);
	sigStatus sigFftRealForwardF32(const float* src, float* dst, const FftRealSpecF32* plan, uint8_t* work);
	sigStatus sigFftRealInverseF32(const float* src, float* dst, const FftRealSpecF32* plan, uint8_t* work);

	// Quarter-wave sine tables S[j] = sin(2πj/2^t), j = 0..2^t/4: the constant one of t = 10, and
	// the builder of t = order (order >= 11) for the plan's spec buffer.
	const double* fftSineTable1024F64();
	const float* fftSineTable1024F32();
	double* fftBuildSineTableF64(int order, double* dst);
	float* fftBuildSineTableF32(int order, float* dst);

	// Radices of the complex transform of 2^k points, the twiddle-free first stage included; the
	// count is returned.
	int fftRadixScheduleF64(int k, int radices[16]);
	int fftRadixScheduleF32(int k, int radices[16]);
	double* fftBuildRadixTwiddlesF64(int k, const double* S, int t, double* dst);
	float* fftBuildRadixTwiddlesF32(int k, const float* S, int t, float* dst);
	double* fftBuildSplitTwiddlesForwardF64(int order, const double* S, int t, double* dst);
	float* fftBuildSplitTwiddlesForwardF32(int order, const float* S, int t, float* dst);
	double* fftBuildSplitTwiddlesInverseF64(int order, const double* S, int t, double* dst);
	float* fftBuildSplitTwiddlesInverseF32(int order, const float* S, int t, float* dst);

	// Large-order decomposition: sizes (table bytes, the plan's spec buffer of the real transform whose
	// half-length array the level of 2^k points is, work bytes), set-up and the transforms.
	void fftLargeGetSizeF64(int k, int64_t* tableBytes, int64_t* specBufferBytes, int64_t* workBytes);
	void fftLargeGetSizeF32(int k, int64_t* tableBytes, int64_t* specBufferBytes, int64_t* workBytes);
	void fftLargeLevelGetSizeF64(int k, int64_t* tableBytes, int64_t* specBufferBytes, int64_t* workBytes);
	void fftLargeLevelGetSizeF32(int k, int64_t* tableBytes, int64_t* specBufferBytes, int64_t* workBytes);
	uint8_t* fftLargeInitF64(FftRealSpecF64* plan, int k, const double* S, int t, uint8_t* dst);
	uint8_t* fftLargeInitF32(FftRealSpecF32* plan, int k, const float* S, int t, uint8_t* dst);
	uint8_t* fftLargeLevelInitF64(FftRealSpecF64* plan, int k, const double* S, int t, int depth, uint8_t* dst);
	uint8_t* fftLargeLevelInitF32(FftRealSpecF32* plan, int k, const float* S, int t, int depth, uint8_t* dst);
	void fftLargeForwardF64(const FftRealSpecF64* plan, const double* src, double* dst, int m, uint8_t* work);
	void fftLargeInverseF64(const FftRealSpecF64* plan, const double* src, double* dst, int m, uint8_t* work);
	void fftLargeForwardF32(const FftRealSpecF32* plan, const float* src, float* dst, int m, uint8_t* work);
	void fftLargeInverseF32(const FftRealSpecF32* plan, const float* src, float* dst, int m, uint8_t* work);
	// One level of the decomposition on data already in bit-reversed order (depth 0: the whole array).
	void fftLargeForwardLevelF64(const FftRealSpecF64* plan, double* data, int k, int depth, uint8_t* work);
	void fftLargeInverseLevelF64(const FftRealSpecF64* plan, double* data, int k, int depth, uint8_t* work);
	void fftLargeForwardLevelF32(const FftRealSpecF32* plan, float* data, int k, int depth, uint8_t* work);
	void fftLargeInverseLevelF32(const FftRealSpecF32* plan, float* data, int k, int depth, uint8_t* work);
	// The tiled bit reversal of 2^m complex values that opens the large-order transforms.
	void fftLargeBitReverseF64(const FftRealSpecF64* plan, const double* src, double* dst, int m, uint8_t* work);
	void fftLargeBitReverseF32(const FftRealSpecF32* plan, const float* src, float* dst, int m, uint8_t* work);

	// Real split steps between the half-length complex transform and the packed spectrum.
	void fftSplitForwardF64(double* data, int64_t H, const double* table);
	void fftSplitForwardF32(float* data, int64_t H, const float* table);
	void fftSplitInverseF64(const double* src, double* dst, int64_t H, const double* table);
	void fftSplitInverseF32(const float* src, float* dst, int64_t H, const float* table);
)
