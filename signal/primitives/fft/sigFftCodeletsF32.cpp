// The float FFT codelets of one build and their forward and inverse slot tables.
#include "signal/primitives/fft/sigFftCodelets.h"

#include "signal/primitives/fft/sigFftCodeletsComplex.h"
#include "signal/primitives/fft/sigFftCodeletsReal.h"

namespace SIG_NS
{

using namespace fftCodeletReal;
using namespace fftCodeletComplex;

void fftRealScaled1F32(const float* src, float* dst, float scale) { real1Scaled(src, dst, scale); }
void fftRealScaled2F32(const float* src, float* dst, float scale) { real2<float, true>(src, dst, scale); }
void fftRealForwardScaled4F32(const float* src, float* dst, float scale) { realForward<float, 4, true>(src, dst, scale); }
void fftRealInverseScaled4F32(const float* src, float* dst, float scale) { realInverse<float, 4, true>(src, dst, scale); }
void fftRealForwardScaled8F32(const float* src, float* dst, float scale) { realForward<float, 8, true>(src, dst, scale); }
void fftRealInverseScaled8F32(const float* src, float* dst, float scale) { realInverse<float, 8, true>(src, dst, scale); }
void fftRealForwardScaled16F32(const float* src, float* dst, float scale) { realForward<float, 16, true>(src, dst, scale); }
void fftRealInverseScaled16F32(const float* src, float* dst, float scale) { realInverse<float, 16, true>(src, dst, scale); }
void fftRealForwardScaled32F32(const float* src, float* dst, float scale) { realForward<float, 32, true>(src, dst, scale); }
void fftRealInverseScaled32F32(const float* src, float* dst, float scale) { realInverse<float, 32, true>(src, dst, scale); }
void fftReal1F32(const float* src, float* dst) { copyValues(src, dst, 1); }
void fftReal2F32(const float* src, float* dst) { real2<float, false>(src, dst, 1.0f); }
void fftRealForward4F32(const float* src, float* dst) { realForward<float, 4, false>(src, dst, 1.0f); }
void fftRealInverse4F32(const float* src, float* dst) { realInverse<float, 4, false>(src, dst, 1.0f); }
void fftRealForward8F32(const float* src, float* dst) { realForward<float, 8, false>(src, dst, 1.0f); }
void fftRealInverse8F32(const float* src, float* dst) { realInverse<float, 8, false>(src, dst, 1.0f); }
void fftRealForward16F32(const float* src, float* dst) { realForward<float, 16, false>(src, dst, 1.0f); }
void fftRealInverse16F32(const float* src, float* dst) { realInverse<float, 16, false>(src, dst, 1.0f); }
void fftRealForward32F32(const float* src, float* dst) { realForward<float, 32, false>(src, dst, 1.0f); }
void fftRealInverse32F32(const float* src, float* dst) { realInverse<float, 32, false>(src, dst, 1.0f); }

void fftComplexScaled1F32(const float* src, float* dst, float scale) { complex1Scaled(src, dst, scale); }
void fftComplexScaled2F32(const float* src, float* dst, float scale) { complex2<float, true>(src, dst, scale); }
void fftComplexForwardScaled4F32(const float* src, float* dst, float scale) { complex4F32<false, true>(src, dst, scale); }
void fftComplexInverseScaled4F32(const float* src, float* dst, float scale) { complex4F32<true, true>(src, dst, scale); }
void fftComplexForwardScaled8F32(const float* src, float* dst, float scale) { complex8F32<false, true>(src, dst, scale); }
void fftComplexInverseScaled8F32(const float* src, float* dst, float scale) { complex8F32<true, true>(src, dst, scale); }
void fftComplexForwardScaled16F32(const float* src, float* dst, float scale) { fourLaneF32<4, 4, false, true>(src, dst, scale); }
void fftComplexInverseScaled16F32(const float* src, float* dst, float scale) { fourLaneF32<4, 4, true, true>(src, dst, scale); }
void fftComplexForwardScaled32F32(const float* src, float* dst, float scale) { fourLaneF32<4, 8, false, true>(src, dst, scale); }
void fftComplexInverseScaled32F32(const float* src, float* dst, float scale) { fourLaneF32<4, 8, true, true>(src, dst, scale); }
void fftComplexForwardScaled64F32(const float* src, float* dst, float scale) { fourLaneF32<8, 8, false, true>(src, dst, scale); }
void fftComplexInverseScaled64F32(const float* src, float* dst, float scale) { fourLaneF32<8, 8, true, true>(src, dst, scale); }
void fftComplex1F32(const float* src, float* dst) { copyValues(src, dst, 2); }
void fftComplex2F32(const float* src, float* dst) { complex2<float, false>(src, dst, 1.0f); }
void fftComplexForward4F32(const float* src, float* dst) { complex4F32<false, false>(src, dst, 1.0f); }
void fftComplexInverse4F32(const float* src, float* dst) { complex4F32<true, false>(src, dst, 1.0f); }
void fftComplexForward8F32(const float* src, float* dst) { complex8F32<false, false>(src, dst, 1.0f); }
void fftComplexInverse8F32(const float* src, float* dst) { complex8F32<true, false>(src, dst, 1.0f); }
void fftComplexForward16F32(const float* src, float* dst) { fourLaneF32<4, 4, false, false>(src, dst, 1.0f); }
void fftComplexInverse16F32(const float* src, float* dst) { fourLaneF32<4, 4, true, false>(src, dst, 1.0f); }
void fftComplexForward32F32(const float* src, float* dst) { fourLaneF32<4, 8, false, false>(src, dst, 1.0f); }
void fftComplexInverse32F32(const float* src, float* dst) { fourLaneF32<4, 8, true, false>(src, dst, 1.0f); }
void fftComplexForward64F32(const float* src, float* dst) { fourLaneF32<8, 8, false, false>(src, dst, 1.0f); }
void fftComplexInverse64F32(const float* src, float* dst) { fourLaneF32<8, 8, true, false>(src, dst, 1.0f); }

const FftCodeletF32 fftCodeletsForwardF32[kFftCodeletSlots] = {
	{.scaled = fftRealScaled1F32},
	{.scaled = fftRealScaled2F32},
	{.scaled = fftRealForwardScaled4F32},
	{.scaled = fftRealForwardScaled8F32},
	{.scaled = fftRealForwardScaled16F32},
	{.scaled = fftRealForwardScaled32F32},
	{.unscaled = fftReal1F32},
	{.unscaled = fftReal2F32},
	{.unscaled = fftRealForward4F32},
	{.unscaled = fftRealForward8F32},
	{.unscaled = fftRealForward16F32},
	{.unscaled = fftRealForward32F32},
	{.scaled = fftComplexScaled1F32},
	{.scaled = fftComplexScaled2F32},
	{.scaled = fftComplexForwardScaled4F32},
	{.scaled = fftComplexForwardScaled8F32},
	{.scaled = fftComplexForwardScaled16F32},
	{.scaled = fftComplexForwardScaled32F32},
	{.scaled = fftComplexForwardScaled64F32},
	{.unscaled = fftComplex1F32},
	{.unscaled = fftComplex2F32},
	{.unscaled = fftComplexForward4F32},
	{.unscaled = fftComplexForward8F32},
	{.unscaled = fftComplexForward16F32},
	{.unscaled = fftComplexForward32F32},
	{.unscaled = fftComplexForward64F32},
};

const FftCodeletF32 fftCodeletsInverseF32[kFftCodeletSlots] = {
	{.scaled = fftRealScaled1F32},
	{.scaled = fftRealScaled2F32},
	{.scaled = fftRealInverseScaled4F32},
	{.scaled = fftRealInverseScaled8F32},
	{.scaled = fftRealInverseScaled16F32},
	{.scaled = fftRealInverseScaled32F32},
	{.unscaled = fftReal1F32},
	{.unscaled = fftReal2F32},
	{.unscaled = fftRealInverse4F32},
	{.unscaled = fftRealInverse8F32},
	{.unscaled = fftRealInverse16F32},
	{.unscaled = fftRealInverse32F32},
	{.scaled = fftComplexScaled1F32},
	{.scaled = fftComplexScaled2F32},
	{.scaled = fftComplexInverseScaled4F32},
	{.scaled = fftComplexInverseScaled8F32},
	{.scaled = fftComplexInverseScaled16F32},
	{.scaled = fftComplexInverseScaled32F32},
	{.scaled = fftComplexInverseScaled64F32},
	{.unscaled = fftComplex1F32},
	{.unscaled = fftComplex2F32},
	{.unscaled = fftComplexInverse4F32},
	{.unscaled = fftComplexInverse8F32},
	{.unscaled = fftComplexInverse16F32},
	{.unscaled = fftComplexInverse32F32},
	{.unscaled = fftComplexInverse64F32},
};

}  // namespace SIG_NS
