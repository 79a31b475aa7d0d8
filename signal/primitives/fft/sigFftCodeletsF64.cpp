// The double FFT codelets of one build and their forward and inverse slot tables.
#include "signal/primitives/fft/sigFftCodelets.h"

#include "signal/primitives/fft/sigFftCodeletsComplex.h"
#include "signal/primitives/fft/sigFftCodeletsReal.h"

namespace SIG_NS
{

using namespace fftCodeletReal;
using namespace fftCodeletComplex;

void fftRealScaled1F64(const double* src, double* dst, double scale) { real1Scaled(src, dst, scale); }
void fftRealScaled2F64(const double* src, double* dst, double scale) { real2<double, true>(src, dst, scale); }
void fftRealForwardScaled4F64(const double* src, double* dst, double scale) { realForward<double, 4, true>(src, dst, scale); }
void fftRealInverseScaled4F64(const double* src, double* dst, double scale) { realInverse<double, 4, true>(src, dst, scale); }
void fftRealForwardScaled8F64(const double* src, double* dst, double scale) { realForward<double, 8, true>(src, dst, scale); }
void fftRealInverseScaled8F64(const double* src, double* dst, double scale) { realInverse<double, 8, true>(src, dst, scale); }
void fftRealForwardScaled16F64(const double* src, double* dst, double scale) { realForward<double, 16, true>(src, dst, scale); }
void fftRealInverseScaled16F64(const double* src, double* dst, double scale) { realInverse<double, 16, true>(src, dst, scale); }
void fftRealForwardScaled32F64(const double* src, double* dst, double scale) { realForward<double, 32, true>(src, dst, scale); }
void fftRealInverseScaled32F64(const double* src, double* dst, double scale) { realInverse<double, 32, true>(src, dst, scale); }
void fftReal1F64(const double* src, double* dst) { copyValues(src, dst, 1); }
void fftReal2F64(const double* src, double* dst) { real2<double, false>(src, dst, 1.0); }
void fftRealForward4F64(const double* src, double* dst) { realForward<double, 4, false>(src, dst, 1.0); }
void fftRealInverse4F64(const double* src, double* dst) { realInverse<double, 4, false>(src, dst, 1.0); }
void fftRealForward8F64(const double* src, double* dst) { realForward<double, 8, false>(src, dst, 1.0); }
void fftRealInverse8F64(const double* src, double* dst) { realInverse<double, 8, false>(src, dst, 1.0); }
void fftRealForward16F64(const double* src, double* dst) { realForward<double, 16, false>(src, dst, 1.0); }
void fftRealInverse16F64(const double* src, double* dst) { realInverse<double, 16, false>(src, dst, 1.0); }
void fftRealForward32F64(const double* src, double* dst) { realForward<double, 32, false>(src, dst, 1.0); }
void fftRealInverse32F64(const double* src, double* dst) { realInverse<double, 32, false>(src, dst, 1.0); }

void fftComplexScaled1F64(const double* src, double* dst, double scale) { complex1Scaled(src, dst, scale); }
void fftComplexScaled2F64(const double* src, double* dst, double scale) { complex2<double, true>(src, dst, scale); }
void fftComplexForwardScaled4F64(const double* src, double* dst, double scale) { complex4F64<false, true>(src, dst, scale); }
void fftComplexInverseScaled4F64(const double* src, double* dst, double scale) { complex4F64<true, true>(src, dst, scale); }
void fftComplexForwardScaled8F64(const double* src, double* dst, double scale) { twoStageF64<4, 2, false, true>(src, dst, scale); }
void fftComplexInverseScaled8F64(const double* src, double* dst, double scale) { twoStageF64<4, 2, true, true>(src, dst, scale); }
void fftComplexForwardScaled16F64(const double* src, double* dst, double scale) { twoStageF64<4, 4, false, true>(src, dst, scale); }
void fftComplexInverseScaled16F64(const double* src, double* dst, double scale) { twoStageF64<4, 4, true, true>(src, dst, scale); }
void fftComplexForwardScaled32F64(const double* src, double* dst, double scale) { twoStageF64<4, 8, false, true>(src, dst, scale); }
void fftComplexInverseScaled32F64(const double* src, double* dst, double scale) { twoStageF64<4, 8, true, true>(src, dst, scale); }
void fftComplexForwardScaled64F64(const double* src, double* dst, double scale) { twoStageF64<8, 8, false, true>(src, dst, scale); }
void fftComplexInverseScaled64F64(const double* src, double* dst, double scale) { twoStageF64<8, 8, true, true>(src, dst, scale); }
void fftComplex1F64(const double* src, double* dst) { copyValues(src, dst, 2); }
void fftComplex2F64(const double* src, double* dst) { complex2<double, false>(src, dst, 1.0); }
void fftComplexForward4F64(const double* src, double* dst) { complex4F64<false, false>(src, dst, 1.0); }
void fftComplexInverse4F64(const double* src, double* dst) { complex4F64<true, false>(src, dst, 1.0); }
void fftComplexForward8F64(const double* src, double* dst) { twoStageF64<4, 2, false, false>(src, dst, 1.0); }
void fftComplexInverse8F64(const double* src, double* dst) { twoStageF64<4, 2, true, false>(src, dst, 1.0); }
void fftComplexForward16F64(const double* src, double* dst) { twoStageF64<4, 4, false, false>(src, dst, 1.0); }
void fftComplexInverse16F64(const double* src, double* dst) { twoStageF64<4, 4, true, false>(src, dst, 1.0); }
void fftComplexForward32F64(const double* src, double* dst) { twoStageF64<4, 8, false, false>(src, dst, 1.0); }
void fftComplexInverse32F64(const double* src, double* dst) { twoStageF64<4, 8, true, false>(src, dst, 1.0); }
void fftComplexForward64F64(const double* src, double* dst) { twoStageF64<8, 8, false, false>(src, dst, 1.0); }
void fftComplexInverse64F64(const double* src, double* dst) { twoStageF64<8, 8, true, false>(src, dst, 1.0); }

const FftCodeletF64 fftCodeletsForwardF64[kFftCodeletSlots] = {
	{.scaled = fftRealScaled1F64},
	{.scaled = fftRealScaled2F64},
	{.scaled = fftRealForwardScaled4F64},
	{.scaled = fftRealForwardScaled8F64},
	{.scaled = fftRealForwardScaled16F64},
	{.scaled = fftRealForwardScaled32F64},
	{.unscaled = fftReal1F64},
	{.unscaled = fftReal2F64},
	{.unscaled = fftRealForward4F64},
	{.unscaled = fftRealForward8F64},
	{.unscaled = fftRealForward16F64},
	{.unscaled = fftRealForward32F64},
	{.scaled = fftComplexScaled1F64},
	{.scaled = fftComplexScaled2F64},
	{.scaled = fftComplexForwardScaled4F64},
	{.scaled = fftComplexForwardScaled8F64},
	{.scaled = fftComplexForwardScaled16F64},
	{.scaled = fftComplexForwardScaled32F64},
	{.scaled = fftComplexForwardScaled64F64},
	{.unscaled = fftComplex1F64},
	{.unscaled = fftComplex2F64},
	{.unscaled = fftComplexForward4F64},
	{.unscaled = fftComplexForward8F64},
	{.unscaled = fftComplexForward16F64},
	{.unscaled = fftComplexForward32F64},
	{.unscaled = fftComplexForward64F64},
};

const FftCodeletF64 fftCodeletsInverseF64[kFftCodeletSlots] = {
	{.scaled = fftRealScaled1F64},
	{.scaled = fftRealScaled2F64},
	{.scaled = fftRealInverseScaled4F64},
	{.scaled = fftRealInverseScaled8F64},
	{.scaled = fftRealInverseScaled16F64},
	{.scaled = fftRealInverseScaled32F64},
	{.unscaled = fftReal1F64},
	{.unscaled = fftReal2F64},
	{.unscaled = fftRealInverse4F64},
	{.unscaled = fftRealInverse8F64},
	{.unscaled = fftRealInverse16F64},
	{.unscaled = fftRealInverse32F64},
	{.scaled = fftComplexScaled1F64},
	{.scaled = fftComplexScaled2F64},
	{.scaled = fftComplexInverseScaled4F64},
	{.scaled = fftComplexInverseScaled8F64},
	{.scaled = fftComplexInverseScaled16F64},
	{.scaled = fftComplexInverseScaled32F64},
	{.scaled = fftComplexInverseScaled64F64},
	{.unscaled = fftComplex1F64},
	{.unscaled = fftComplex2F64},
	{.unscaled = fftComplexInverse4F64},
	{.unscaled = fftComplexInverse8F64},
	{.unscaled = fftComplexInverse16F64},
	{.unscaled = fftComplexInverse32F64},
	{.unscaled = fftComplexInverse64F64},
};

}  // namespace SIG_NS
