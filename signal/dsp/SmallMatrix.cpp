// Small matrices on OpenBLAS (serial) and LAPACKE.
#include "signal/dsp/SmallMatrix.h"

#include <algorithm>
#include <cstring>

#include <cblas.h>
#include <lapacke.h>

#include "signal/dsp/DspFamily.h"

namespace Morvellan::DSP::Data {

namespace {
template <typename E>
E* allocElements(uint32_t n)
{
	if (n == 0)
		return nullptr;
	initSignalPrimitivesOnce();
	if constexpr (std::is_same_v<E, float>)
		return sigMallocF32(int32_t(n));
	else
		return reinterpret_cast<E*>(sigMallocC32(int32_t(n)));
}
} // namespace

template <typename E>
bool SmallMatrixStorage<E>::initialize()
{
	this->initialised = true;
	freeArrays();
	const uint32_t n = capacityRows * capacityCols;
	const uint32_t auxLen = std::max(capacityRows, capacityCols) + 1;
	data = allocElements<E>(n);
	if (!noScratch)
	{
		work = allocElements<E>(n);
		aux1 = allocElements<E>(auxLen);
		aux2 = allocElements<E>(auxLen);
		if (work == nullptr || aux1 == nullptr || aux2 == nullptr)
			return true;
	}
	return data == nullptr;
}

template <typename E>
void SmallMatrixStorage<E>::freeArrays()
{
	for (E** p : {&data, &work, &aux1, &aux2})
	{
		if (*p != nullptr)
			sigFree(*p);
		*p = nullptr;
	}
}

template <typename E>
int SmallMatrixStorage<E>::release()
{
	freeArrays();
	// The serial OpenBLAS keeps no buffers that would need handing back.
	this->initialised = false;
	return 0;
}

template <typename E>
void SmallMatrixStorage<E>::resize(uint32_t newRows, uint32_t newCols)
{
	if (newRows == rows && newCols == cols)
		return;
	if (data != nullptr && work != nullptr && !noScratch)
	{
		for (uint32_t r = 0; r < newRows; ++r)
			for (uint32_t c = 0; c < newCols; ++c)
				work[r * newCols + c] = (r < rows && c < cols) ? data[r * cols + c] : E(0);
		std::copy(work, work + newRows * newCols, data);
	}
	rows = newRows;
	cols = newCols;
}

template <typename T>
void SmallMatrix<T>::reset()
{
	if (this->data != nullptr && this->rows * this->cols > 0)
		sigSetF32(this->data, int32_t(this->rows * this->cols), 0.0f);
}

template <typename T>
void SmallComplexMatrix<T>::reset()
{
	if (this->data != nullptr)
		std::fill(this->data, this->data + this->capacityRows * this->capacityCols, std::complex<T>(0));
}

void ComplexPolynomial::set(uint32_t i, std::complex<float> v)
{
	if (i >= uint32_t(kCapacity))
		return;
	if (i > degree)
	{
		for (uint32_t k = degree + 1; k < i; ++k)
			coefficients[k] = 0.0f;
		coefficients[i] = v;
		if (v != 0.0f)
			degree = i;
		return;
	}
	coefficients[i] = v;
	if (i == degree && v == 0.0f)
	{
		while (degree > 0 && coefficients[degree] == 0.0f)
			--degree;
	}
}

bool polyMultiply(ComplexPolynomial& p, const ComplexPolynomial& q)
{
	const uint32_t deg = p.degree + q.degree;
	if (deg >= uint32_t(ComplexPolynomial::kCapacity))
		return false;
	std::complex<float> out[ComplexPolynomial::kCapacity] = {};
	for (uint32_t i = 0; i <= p.degree; ++i)
		for (uint32_t j = 0; j <= q.degree; ++j)
			out[i + j] += p.coefficients[i] * q.coefficients[j];
	std::copy(out, out + ComplexPolynomial::kCapacity, p.coefficients);
	p.degree = deg;
	return true;
}

bool eigenvalues(SmallMatrix<float>& a, float* wr, float* wi)
{
	const lapack_int n = lapack_int(a.rows);
	if (n < 1 || a.work == nullptr)
		return false;
	std::copy(a.data, a.data + n * n, a.work);
	lapack_int ilo = 0, ihi = 0;
	if (LAPACKE_sgebal(LAPACK_ROW_MAJOR, 'B', n, a.work, n, &ilo, &ihi, a.aux2) != 0)
		return false;
	if (LAPACKE_sgehrd(LAPACK_ROW_MAJOR, n, ilo, ihi, a.work, n, a.aux1) != 0)
		return false;
	// Below the subdiagonal sgehrd leaves its reflectors: the Hessenberg matrix has zeros there.
	for (lapack_int r = 2; r < n; ++r)
		for (lapack_int c = 0; c < r - 1; ++c)
			a.work[r * n + c] = 0.0f;
	float z = 0.0f;
	return LAPACKE_shseqr(LAPACK_ROW_MAJOR, 'E', 'N', n, ilo, ihi, a.work, n, wr, wi, &z, n) == 0; // z is not referenced with compz 'N'
}

bool characteristicPolynomial(SmallMatrix<float>& a, ComplexPolynomial& result)
{
	float wr[256], wi[256];
	result.setOne();
	if (a.rows > 255 || !eigenvalues(a, wr, wi))
		return false;
	ComplexPolynomial factor;
	for (uint32_t i = 0; i < a.rows; ++i)
	{
		factor.setOne();
		factor.coefficients[0] = -std::complex<float>(wr[i], wi[i]);
		factor.coefficients[1] = 1.0f;
		factor.degree = 1;
		if (!polyMultiply(result, factor))
			return false;
	}
	return true;
}

void multiply(const SmallMatrix<float>& a, const SmallMatrix<float>& b, SmallMatrix<float>& c)
{
	c.rows = a.rows;
	c.cols = b.cols;
	cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, int(a.rows), int(b.cols), int(a.cols), 1.0f, a.data,
				int(a.cols), b.data, int(b.cols), 0.0f, c.data, int(c.cols));
}

void multiply(const SmallComplexMatrix<float>& a, const SmallComplexMatrix<float>& b, SmallComplexMatrix<float>& c)
{
	c.rows = a.rows;
	c.cols = b.cols;
	std::fill(c.data, c.data + c.rows * c.cols, std::complex<float>(0));
	const std::complex<float> one(1.0f, 0.0f);
	cblas_cgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, int(a.rows), int(b.cols), int(a.cols), &one, a.data,
				int(a.cols), b.data, int(b.cols), &one, c.data, int(c.cols));
}

bool invert(SmallMatrix<float>& a)
{
	const lapack_int n = lapack_int(a.rows);
	if (n < 1 || a.rows != a.cols || a.aux1 == nullptr)
		return false;
	lapack_int* pivots = reinterpret_cast<lapack_int*>(a.aux1);
	static_assert(sizeof(lapack_int) == sizeof(float));
	if (LAPACKE_sgetrf(LAPACK_ROW_MAJOR, n, n, a.data, n, pivots) != 0)
		return false;
	return LAPACKE_sgetri(LAPACK_ROW_MAJOR, n, a.data, n, pivots) == 0;
}

template class SmallMatrixStorage<float>;
template class SmallMatrixStorage<std::complex<float>>;
template class SmallMatrix<float>;
template class SmallComplexMatrix<float>;

} // namespace Morvellan::DSP::Data
