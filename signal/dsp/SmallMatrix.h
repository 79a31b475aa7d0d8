// Small dense real and complex float matrices for filter design (state-space models of a few
// dozen states), their BLAS/LAPACK operations, and complex polynomials.
#pragma once

#include <complex>
#include <cstdint>

#include "signal/dsp/BaseDynamicTool.h"

namespace Morvellan::DSP::Data {

template <typename E>
class SmallMatrixStorage : public Tool::BaseDynamicTool
{
public:
	using Element = E;

	~SmallMatrixStorage() override { freeArrays(); }

	// true on failure (no memory, or a zero-sized matrix).
	bool initialize() override;
	int release() override;

	// Changes the dimensions within the capacity, keeping the elements that fit: new (r, c) =
	// old (r, c), zeros elsewhere.
	void resize(uint32_t newRows, uint32_t newCols);
	void setCapacity(uint32_t capRows, uint32_t capCols)
	{
		capacityRows = capRows;
		capacityCols = capCols;
	}

	E& at(uint32_t r, uint32_t c) { return data[r * cols + c]; }
	const E& at(uint32_t r, uint32_t c) const { return data[r * cols + c]; }

	uint32_t cols = 1;
	uint32_t rows = 1;
	uint32_t capacityCols = 1;
	uint32_t capacityRows = 1;
	bool noScratch = false;
	E* data = nullptr;
	E* work = nullptr;
	E* aux1 = nullptr;
	E* aux2 = nullptr;

protected:
	void freeArrays();
};

template <typename T>
class SmallMatrix : public SmallMatrixStorage<T>
{
public:
	// Zeroes the current rows x cols elements.
	void reset() override;
};

template <typename T>
class SmallComplexMatrix : public SmallMatrixStorage<std::complex<T>>
{
public:
	// Zeroes the whole capacity.
	void reset() override;
};

// 128 complex coefficients by ascending power and the degree.
struct ComplexPolynomial
{
	static constexpr int kCapacity = 128;
	std::complex<float> coefficients[kCapacity] = {};
	uint32_t degree = 0;

	// Writing above the degree raises it; writing 0 at the degree lowers it to the highest
	// remaining non-zero coefficient.
	void set(uint32_t i, std::complex<float> v);
	void setOne()
	{
		for (auto& c : coefficients)
			c = 0.0f;
		coefficients[0] = 1.0f;
		degree = 0;
	}
};

// p = p x q; false (p unchanged) when the product would not fit.
bool polyMultiply(ComplexPolynomial& p, const ComplexPolynomial& q);

// Eigenvalues of the square matrix a (balanced, Hessenberg-reduced, QR iterated; a itself is
// left as it is, the work array is used). wr, wi receive a.rows values. false when a LAPACK
// routine reports failure.
bool eigenvalues(SmallMatrix<float>& a, float* wr, float* wi);

// The monic polynomial whose roots are the eigenvalues of a.
bool characteristicPolynomial(SmallMatrix<float>& a, ComplexPolynomial& result);

// c = a x b (c resized to a.rows x b.cols).
void multiply(const SmallMatrix<float>& a, const SmallMatrix<float>& b, SmallMatrix<float>& c);
void multiply(const SmallComplexMatrix<float>& a, const SmallComplexMatrix<float>& b, SmallComplexMatrix<float>& c);

// In-place inverse by LU factorisation; false (contents undefined) for a singular matrix or a
// LAPACK failure.
bool invert(SmallMatrix<float>& a);

extern template class SmallMatrixStorage<float>;
extern template class SmallMatrixStorage<std::complex<float>>;
extern template class SmallMatrix<float>;
extern template class SmallComplexMatrix<float>;

} // namespace Morvellan::DSP::Data
