// Butterworth low-pass, high-pass, band-pass and band-stop design by the state-space route:
// analogue prototype, state-space model, frequency transformation, bilinear transform, then
// polynomials, zeros/poles/gain or second-order sections. All in float, matrices on LAPACKE.
#pragma once

#include <complex>
#include <cstdint>

#include "signal/dsp/BaseDynamicTool.h"
#include "signal/dsp/SmallMatrix.h"

namespace Morvellan::DSP::Tool::Filter {

template <typename T>
class BaseFilterDesign;

template <>
class BaseFilterDesign<float> : public BaseDynamicTool
{
public:
	using Complex = std::complex<float>;
	enum BandType : uint32_t
	{
		LowPass = 0,
		HighPass = 1,
		BandPass = 2,
		BandStop = 3
	};
	enum OutputForm : uint32_t
	{
		TransferFunction = 0,
		StateSpace = 1,
		ZeroPoleGain = 2,
		Sections = 3
	};

	BaseFilterDesign();
	~BaseFilterDesign() override;

	// true on failure (a matrix or array could not be had, or the capacity is 0).
	bool initialize() override;
	int release() override;
	void reset() override {}

	virtual void makeAnalogPrototype(float rp, float rs) = 0;
	virtual bool computeTransferFunction(float wn, float rp) = 0;
	virtual bool computeZeroPoleGain(float wn);

	// Runs the whole design; true on failure (order outside 1..capacity, not prepared, or a
	// singular matrix / LAPACK failure on the way).
	bool design(float wn1, float wn2, float shape, float rp, float rs);

	uint32_t order = 0;
	uint32_t capacity = 0;
	uint32_t bandType = LowPass;
	uint32_t outputForm = TransferFunction;
	Complex* prototypeZeros = nullptr;
	Complex* prototypePoles = nullptr;
	Complex* prototypeGain = nullptr;
	uint32_t prototypeZeroCount = 0;
	uint32_t prototypePoleCount = 0;
	uint32_t gainCount = 0;
	float numeratorScale = 1.0f;
	bool analog = false;
	Data::ComplexPolynomial denominator;
	Data::ComplexPolynomial numerator;
	Complex* zeros = nullptr;
	Complex* poles = nullptr;
	float gain = 0.0f;
	uint32_t poleCount = 0;
	uint32_t zeroCount = 0;
	float (*sectionDenominators)[3] = nullptr;
	float (*sectionNumerators)[3] = nullptr;
	float sectionGain = 0.0f;
	uint32_t sectionCount = 0;
	Data::SmallMatrix<float> A, B, C, D;

protected:
	bool zeroPoleToStateSpace(float K);
	bool transform(float wn, float bw);
	bool bilinear();
	// Digital zeros by band type (w0 the edge on the digital axis); returns their count.
	uint32_t digitalZeros(Complex* out, float w0) const;
	void freeArrays();

	Data::SmallComplexMatrix<float> cA, cB, cC, cD, ca1, cb1, cc1, cd1, cScratch;
	Data::SmallMatrix<float> T, X, Y, Z, scratch1, scratch2;
	Data::ComplexPolynomial polynomialScratch;
};

template <typename T>
class ButterworthFilterDesign;

template <>
class ButterworthFilterDesign<float> : public BaseFilterDesign<float>
{
public:
	void makeAnalogPrototype(float rp, float rs) override;
	bool computeTransferFunction(float wn, float rp) override;
};

} // namespace Morvellan::DSP::Tool::Filter
