// Butterworth design in state space on small float matrices.
#include "signal/dsp/ButterworthFilterDesign.h"

#include <algorithm>
#include <cmath>

#include "signal/dsp/DspFamily.h"
#include "signal/dsp/SecondOrderSections.h"

namespace Morvellan::DSP::Tool::Filter {

namespace {
using Complex = std::complex<float>;
constexpr double kPi = 3.14159265358979323846;
constexpr float kPairTolerance = 1e-10f;

// Sets the dimensions of a matrix whose contents are about to be written in full.
template <typename M>
void shape(M& m, uint32_t rows, uint32_t cols)
{
	m.rows = rows;
	m.cols = cols;
}

void copyMatrix(const Data::SmallMatrix<float>& from, Data::SmallMatrix<float>& to)
{
	shape(to, from.rows, from.cols);
	std::copy(from.data, from.data + from.rows * from.cols, to.data);
}

void identityPlus(const Data::SmallMatrix<float>& a, float factor, Data::SmallMatrix<float>& out)
{
	const uint32_t n = a.rows;
	shape(out, n, n);
	for (uint32_t r = 0; r < n; ++r)
		for (uint32_t c = 0; c < n; ++c)
			out.at(r, c) = (r == c ? 1.0f : 0.0f) + a.at(r, c) * factor;
}
} // namespace

BaseFilterDesign<float>::BaseFilterDesign() = default;

BaseFilterDesign<float>::~BaseFilterDesign()
{
	freeArrays();
}

void BaseFilterDesign<float>::freeArrays()
{
	delete[] prototypeZeros;
	delete[] prototypePoles;
	delete[] prototypeGain;
	delete[] zeros;
	delete[] poles;
	delete[] sectionNumerators;
	delete[] sectionDenominators;
	prototypeZeros = prototypePoles = prototypeGain = zeros = poles = nullptr;
	sectionNumerators = sectionDenominators = nullptr;
}

bool BaseFilterDesign<float>::initialize()
{
	initialised = true;
	if (capacity < 1 || capacity > 60)
		return true;
	const uint32_t s = 2 * capacity + 1;
	auto prepareReal = [](Data::SmallMatrix<float>& m, uint32_t r, uint32_t c) {
		m.setCapacity(r, c);
		shape(m, 1, 1);
		if (m.initialize())
			return false;
		sigSetF32(m.data, 1, 0.0f);
		return true;
	};
	auto prepareComplex = [](Data::SmallComplexMatrix<float>& m, uint32_t r, uint32_t c) {
		m.setCapacity(r, c);
		shape(m, 1, 1);
		if (m.initialize())
			return false;
		m.reset();
		return true;
	};
	bool ok = prepareReal(A, s, s) && prepareReal(B, s, 1) && prepareReal(C, 1, s) && prepareReal(D, 1, 1);
	// The complex model and its blocks share one square capacity: blocks are built in place.
	for (auto* m : {&cA, &cB, &cC, &cD, &ca1, &cb1, &cc1, &cd1, &cScratch})
		ok = ok && prepareComplex(*m, s, s);
	ok = ok && prepareReal(T, s, s) && prepareReal(X, s, 1) && prepareReal(Y, 1, s) && prepareReal(Z, 1, 1);
	ok = ok && prepareReal(scratch1, s, s) && prepareReal(scratch2, s, s);
	if (!ok)
		return true;
	freeArrays();
	prototypeZeros = new Complex[2 * capacity]();
	prototypePoles = new Complex[2 * capacity]();
	prototypeGain = new Complex[2 * capacity]();
	poles = new Complex[2 * capacity]();
	zeros = new Complex[2 * capacity + 1]();
	sectionNumerators = new float[capacity][3]();
	sectionDenominators = new float[capacity][3]();
	return false;
}

int BaseFilterDesign<float>::release()
{
	for (auto* m : {&A, &B, &C, &D, &T, &X, &Y, &Z, &scratch1, &scratch2})
		m->release();
	for (auto* m : {&cA, &cB, &cC, &cD, &ca1, &cb1, &cc1, &cd1, &cScratch})
		m->release();
	freeArrays();
	initialised = false;
	return 0;
}

bool BaseFilterDesign<float>::zeroPoleToStateSpace(float K)
{
	Complex P[128], Zr[128];
	uint32_t np = prototypePoleCount, nz = prototypeZeroCount;
	if (np > 128 || nz > 128)
		return false;
	std::copy(prototypePoles, prototypePoles + np, P);
	std::copy(prototypeZeros, prototypeZeros + nz, Zr);
	const Complex k = prototypeGain[0];
	uint32_t m = 0;
	shape(cA, 0, 0);
	shape(cB, 0, 1);
	shape(cC, 1, 0);
	shape(cD, 1, 1);
	cD.at(0, 0) = 1.0f;

	// Series connection of a two-state block after the model built so far.
	auto connect = [&](const Complex a1[4], const Complex b1[2], const Complex c1[2], Complex d1) {
		// b1 C, a 2 x m product.
		if (m > 0)
		{
			shape(cb1, 2, 1);
			cb1.at(0, 0) = b1[0];
			cb1.at(1, 0) = b1[1];
			Data::multiply(cb1, cC, cScratch);
		}
		cA.resize(m + 2, m + 2);
		for (uint32_t r = 0; r < 2; ++r)
		{
			for (uint32_t c = 0; c < m; ++c)
				cA.at(m + r, c) = cScratch.at(r, c);
			cA.at(m + r, m) = a1[2 * r];
			cA.at(m + r, m + 1) = a1[2 * r + 1];
		}
		const Complex dOld = cD.at(0, 0);
		cB.resize(m + 2, 1);
		cB.at(m, 0) = b1[0] * dOld;
		cB.at(m + 1, 0) = b1[1] * dOld;
		cC.resize(1, m + 2);
		for (uint32_t c = 0; c < m; ++c)
			cC.at(0, c) *= d1;
		cC.at(0, m) = c1[0];
		cC.at(0, m + 1) = c1[1];
		cD.at(0, 0) = d1 * dOld;
		m += 2;
	};
	auto pairDen = [](Complex p1, Complex p2, Complex& den1, Complex& den2, float& wn) {
		den1 = -(p1 + p2);
		den2 = p1 * p2;
		wn = std::sqrt(std::abs(p1) * std::abs(p2));
		if (wn == 0.0f)
			wn = 1.0f;
	};

	if (np % 2 == 1 && nz % 2 == 1)
	{
		shape(cA, 1, 1);
		shape(cB, 1, 1);
		shape(cC, 1, 1);
		cA.at(0, 0) = P[np - 1];
		cB.at(0, 0) = 1.0f;
		cC.at(0, 0) = P[np - 1] - Zr[nz - 1];
		cD.at(0, 0) = 1.0f;
		m = 1;
		--np;
		--nz;
	}
	else if (np % 2 == 1)
	{
		shape(cA, 1, 1);
		shape(cB, 1, 1);
		shape(cC, 1, 1);
		cA.at(0, 0) = P[np - 1];
		cB.at(0, 0) = 1.0f;
		cC.at(0, 0) = 1.0f;
		cD.at(0, 0) = 0.0f;
		m = 1;
		--np;
	}
	if (nz % 2 == 1 && np >= 2)
	{
		Complex den1, den2;
		float wn;
		pairDen(P[np - 2], P[np - 1], den1, den2, wn);
		const Complex a1[4] = {-den1, -den2 / wn, wn, 0.0f};
		const Complex b1[2] = {1.0f, 0.0f};
		const Complex c1[2] = {1.0f, -Zr[nz - 1] / wn};
		connect(a1, b1, c1, 0.0f);
		np -= 2;
		--nz;
	}
	uint32_t used = 0;
	for (uint32_t i = 0; i + 1 < nz && used + 1 < np; i += 2, used += 2)
	{
		const Complex num1 = -(Zr[i] + Zr[i + 1]), num2 = Zr[i] * Zr[i + 1];
		Complex den1, den2;
		float wn;
		pairDen(P[used], P[used + 1], den1, den2, wn);
		const Complex a1[4] = {-den1, -den2 / wn, wn, 0.0f};
		const Complex b1[2] = {1.0f, 0.0f};
		const Complex c1[2] = {num1 - den1, (num2 - den2) / wn};
		connect(a1, b1, c1, 1.0f);
	}
	for (; used + 1 < np; used += 2)
	{
		Complex den1, den2;
		float wn;
		pairDen(P[used], P[used + 1], den1, den2, wn);
		const Complex a1[4] = {-den1 / K, -den2 * K / wn, wn / K, 0.0f};
		const Complex b1[2] = {1.0f, 0.0f};
		const Complex c1[2] = {0.0f, K / wn};
		connect(a1, b1, c1, 0.0f);
	}
	if (m == 0)
		return false;
	shape(A, m, m);
	shape(B, m, 1);
	shape(C, 1, m);
	shape(D, 1, 1);
	for (uint32_t r = 0; r < m; ++r)
	{
		for (uint32_t c = 0; c < m; ++c)
			A.at(r, c) = cA.at(r, c).real();
		B.at(r, 0) = cB.at(r, 0).real();
		C.at(0, r) = (k * cC.at(0, r)).real();
	}
	D.at(0, 0) = (k * cD.at(0, 0)).real();
	return true;
}

bool BaseFilterDesign<float>::transform(float wn, float bw)
{
	const uint32_t m = A.rows;
	auto inverseOfA = [&]() {
		copyMatrix(A, scratch1);
		return Data::invert(scratch1);
	};
	switch (bandType)
	{
	case LowPass:
		for (uint32_t i = 0; i < m * m; ++i)
			A.data[i] *= wn;
		for (uint32_t i = 0; i < m; ++i)
			B.data[i] *= wn;
		return true;
	case HighPass:
	{
		if (!inverseOfA())
			return false;
		Data::multiply(scratch1, B, X); // A^-1 B
		Data::multiply(C, X, Z);        // C A^-1 B
		Data::multiply(C, scratch1, Y); // C A^-1
		for (uint32_t i = 0; i < m * m; ++i)
			A.data[i] = wn * scratch1.data[i];
		for (uint32_t i = 0; i < m; ++i)
		{
			B.data[i] = -wn * X.data[i];
			C.data[i] = Y.data[i];
		}
		D.data[0] -= Z.data[0];
		return true;
	}
	case BandPass:
	case BandStop:
	{
		const bool stop = bandType == BandStop;
		if (2 * m > A.capacityRows)
			return false;
		if (stop)
		{
			if (!inverseOfA())
				return false;
			Data::multiply(scratch1, B, X);
			Data::multiply(C, X, Z);
			Data::multiply(C, scratch1, Y);
		}
		const Data::SmallMatrix<float>& core = stop ? scratch1 : A;
		shape(T, 2 * m, 2 * m);
		for (uint32_t r = 0; r < 2 * m; ++r)
			for (uint32_t c = 0; c < 2 * m; ++c)
			{
				float v = 0.0f;
				if (r < m && c < m)
					v = bw * core.at(r, c);
				else if (r < m && c == r + m)
					v = wn;
				else if (r >= m && c == r - m)
					v = -wn;
				T.at(r, c) = v;
			}
		copyMatrix(T, A);
		float bNew[128], cNew[128];
		for (uint32_t i = 0; i < m; ++i)
		{
			bNew[i] = stop ? -bw * X.data[i] : bw * B.data[i];
			cNew[i] = stop ? Y.data[i] : C.data[i];
		}
		shape(B, 2 * m, 1);
		shape(C, 1, 2 * m);
		for (uint32_t i = 0; i < 2 * m; ++i)
		{
			B.data[i] = i < m ? bNew[i] : 0.0f;
			C.data[i] = i < m ? cNew[i] : 0.0f;
		}
		if (stop)
			D.data[0] -= Z.data[0];
		return true;
	}
	default:
		return false;
	}
}

bool BaseFilterDesign<float>::bilinear()
{
	const float t = 0.5f; // 1 / fs with the design rate fs = 2
	const float r = std::sqrt(t);
	identityPlus(A, -t / 2.0f, T);        // t2
	identityPlus(A, t / 2.0f, scratch1);  // t1
	if (!Data::invert(T))
		return false;
	Data::multiply(C, T, Y);            // C t2^-1
	Data::multiply(Y, B, Z);            // C t2^-1 B
	Data::multiply(T, B, X);            // t2^-1 B
	Data::multiply(T, scratch1, scratch2);
	copyMatrix(scratch2, A);
	const uint32_t m = A.rows;
	for (uint32_t i = 0; i < m; ++i)
	{
		B.data[i] = (t / r) * X.data[i];
		C.data[i] = r * Y.data[i];
	}
	D.data[0] = Z.data[0] * (t / 2.0f) + D.data[0];
	return true;
}

uint32_t BaseFilterDesign<float>::digitalZeros(Complex* out, float w0) const
{
	const uint32_t n = order;
	switch (bandType)
	{
	case LowPass:
		std::fill(out, out + n, Complex(-1.0f, 0.0f));
		return n;
	case HighPass:
		std::fill(out, out + n, Complex(1.0f, 0.0f));
		return n;
	case BandPass:
		std::fill(out, out + n, Complex(1.0f, 0.0f));
		std::fill(out + n, out + 2 * n, Complex(-1.0f, 0.0f));
		return 2 * n;
	default:
		for (uint32_t k = 0; k < 2 * n; ++k)
			out[k] = std::polar(1.0f, k % 2 == 0 ? w0 : -w0);
		return 2 * n;
	}
}

bool BaseFilterDesign<float>::computeZeroPoleGain(float wn)
{
	const uint32_t m = A.rows;
	float wr[256], wi[256];
	if (m > 2 * capacity || !Data::eigenvalues(A, wr, wi))
		return false;
	poleCount = zeroCount = m;
	for (uint32_t i = 0; i < m; ++i)
		poles[i] = Complex(wr[i], wi[i]);
	gain = D.data[0];
	if (gain == 0.0f)
	{
		// First non-zero Markov parameter C A^k B.
		copyMatrix(B, X);
		for (uint32_t step = 0; step < m && gain == 0.0f; ++step)
		{
			Data::multiply(C, X, Z);
			gain = Z.data[0];
			Data::multiply(A, X, T);
			shape(X, m, 1);
			std::copy(T.data, T.data + m, X.data);
		}
	}
	const float w0 = 2.0f * std::atan2(wn, 4.0f);
	zeroCount = std::min(digitalZeros(zeros, w0), 2 * capacity + 1);
	pairComplexConjugates(zeros, zeroCount, kPairTolerance);
	pairComplexConjugates(poles, poleCount, kPairTolerance);
	return true;
}

bool BaseFilterDesign<float>::design(float wn1, float wn2, float shapeFactor, float rp, float rs)
{
	if (!initialised || A.data == nullptr || order < 1 || order > capacity)
		return true;
	makeAnalogPrototype(rp, rs);
	const float K = std::pow(shapeFactor, 1.0f / float(order));
	if (!zeroPoleToStateSpace(K))
		return true;
	float wn, bw = 0.0f;
	if (bandType == BandPass || bandType == BandStop)
	{
		if (analog)
		{
			wn = std::sqrt(wn1 * wn2);
			bw = wn2 - wn1;
		}
		else
		{
			const double u1 = 4.0 * std::tan(kPi * double(wn1) / 2.0);
			const double u2 = 4.0 * std::tan(kPi * double(wn2) / 2.0);
			wn = float(std::sqrt(u1 * u2));
			bw = float(u2 - u1);
		}
	}
	else
		wn = analog ? wn1 : float(4.0 * std::tan(kPi * double(wn1) / 2.0));
	if (!transform(wn, bw))
		return true;
	if (!analog && !bilinear())
		return true;
	switch (outputForm)
	{
	case ZeroPoleGain:
		return !computeZeroPoleGain(wn);
	case Sections:
	{
		if (!computeZeroPoleGain(wn))
			return true;
		SectionSet set{sectionNumerators, sectionDenominators, capacity, 0};
		const bool ok = zeroPoleToSections(zeros, zeroCount, poles, poleCount, set);
		sectionCount = set.count;
		sectionGain = gain;
		return !ok;
	}
	case TransferFunction:
		return !computeTransferFunction(wn, rp);
	default:
		return false;
	}
}

void ButterworthFilterDesign<float>::makeAnalogPrototype(float /*rp*/, float /*rs*/)
{
	const uint32_t n = order;
	for (uint32_t i = 0; i < n / 2; ++i)
	{
		const float theta = float((2.0 * i + 1.0) * kPi / (2.0 * n) + kPi / 2.0);
		prototypePoles[2 * i] = Complex(std::cos(theta), std::sin(theta));
		prototypePoles[2 * i + 1] = std::conj(prototypePoles[2 * i]);
	}
	if (n % 2 == 1)
		prototypePoles[n - 1] = Complex(-1.0f, 0.0f);
	prototypePoleCount = n;
	prototypeZeroCount = 0;
	Complex product(1.0f, 0.0f);
	for (uint32_t i = 0; i < n; ++i)
		product *= -prototypePoles[i];
	prototypeGain[0] = Complex(product.real(), 0.0f);
	gainCount = 1;
	numeratorScale = 1.0f;
	pairComplexConjugates(prototypePoles, n, kPairTolerance);
}

bool ButterworthFilterDesign<float>::computeTransferFunction(float wn, float rp)
{
	if (!Data::characteristicPolynomial(A, denominator))
		return false;
	if (order % 2 == 0)
		numeratorScale = std::pow(10.0f, -rp / 20.0f);
	const float w0 = 2.0f * std::atan2(wn, 4.0f);
	Complex roots[256];
	const uint32_t n = digitalZeros(roots, w0);
	float w = 0.0f;
	if (bandType == HighPass)
		w = float(kPi);
	else if (bandType == BandPass)
		w = w0;
	Data::ComplexPolynomial& b = polynomialScratch;
	b.setOne();
	Data::ComplexPolynomial factor;
	for (uint32_t i = 0; i < n; ++i)
	{
		factor.setOne();
		factor.coefficients[0] = -roots[i];
		factor.coefficients[1] = 1.0f;
		factor.degree = 1;
		if (!Data::polyMultiply(b, factor))
			return false;
	}
	// Gain at w matched to the denominator's: both evaluated on the descending coefficients.
	Complex sDen(0.0f), sB(0.0f);
	for (uint32_t j = 0; j <= denominator.degree; ++j)
		sDen += std::polar(1.0f, -w * float(j)) * denominator.coefficients[denominator.degree - j];
	for (uint32_t j = 0; j <= b.degree; ++j)
		sB += std::polar(1.0f, -w * float(j)) * b.coefficients[b.degree - j];
	numerator.setOne();
	numerator.degree = b.degree;
	for (uint32_t j = 0; j <= b.degree; ++j)
	{
		const Complex v = numeratorScale * b.coefficients[b.degree - j] * sDen / sB;
		numerator.coefficients[b.degree - j] = Complex(v.real(), 0.0f);
	}
	return true;
}

} // namespace Morvellan::DSP::Tool::Filter
