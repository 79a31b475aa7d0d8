// Complex FFT pass kernels run by the FFT plans: natural-order transforms with the bit reversal
// folded into the first pass, and in-place transforms of already bit-reversed sub-arrays.
// Internal routines of each build (no dispatch entry); they trust their callers' arguments.
#pragma once

#include <cstdint>

#include "signal/primitives/core/sigBuild.h"

SIG_PER_BUILD(
	void sigFftFwdPassesF32(const float* src, float* dst, int64_t n, const float* twiddles,
	                        const int32_t* orderTable, float* buffer);
	void sigFftInvPassesF32(const float* src, float* dst, int64_t n, const float* twiddles,
	                        const int32_t* orderTable, float* buffer);
	void sigFftFwdBitRevInPlaceF32(float* data, int64_t n, const float* twiddles, float* buffer, int32_t outForm);
	void sigFftInvBitRevInPlaceF32(float* data, int64_t n, const float* twiddles, float* buffer, int32_t outForm);
	void sigFftFwdPassesF64(const double* src, double* dst, int64_t n, const double* twiddles,
	                        const int32_t* orderTable, double* buffer);
	void sigFftInvPassesF64(const double* src, double* dst, int64_t n, const double* twiddles,
	                        const int32_t* orderTable, double* buffer);
	void sigFftFwdBitRevInPlaceF64(double* data, int64_t n, const double* twiddles, double* buffer, int32_t outForm);
	void sigFftInvBitRevInPlaceF64(double* data, int64_t n, const double* twiddles, double* buffer, int32_t outForm);
)
