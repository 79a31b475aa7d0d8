// FIR filter specs: the size query of the filter spec block and work buffer, and the initialisation that
// lays out the direct-form taps table and, for the FFT form, the plan and the taps spectrum.
#include "signal/primitives/fft/sigFftReal.h"
#include "signal/primitives/fir/sigFir.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace SIG_NS
{
namespace
{

struct FftSizes
{
	int spec = 0;
	int buffer = 0;
	int work = 0;
};

// The plan sizes the FFT form needs; false when the transform is out of the plans' range, which
// only happens for filters whose block sizes leave the int32 range anyway.
bool fftSizes(int order, int32_t dataType, FftSizes& s)
{
	sigStatus status;
	switch (dataType)
	{
	case SigDataF32:
		status = sigFftRealGetSizeF32(order, FftScaleInverse, 0, &s.spec, &s.buffer, &s.work);
		break;
	case SigDataF64:
		status = sigFftRealGetSizeF64(order, FftScaleInverse, 0, &s.spec, &s.buffer, &s.work);
		break;
	case SigDataC32:
		status = sigFftComplexGetSizeF32(order, FftScaleInverse, 0, &s.spec, &s.buffer, &s.work);
		break;
	default:
		status = sigFftComplexGetSizeF64(order, FftScaleInverse, 0, &s.spec, &s.buffer, &s.work);
		break;
	}
	return status == sigOk && s.spec >= 0 && s.buffer >= 0 && s.work >= 0;
}

inline int64_t elementBytes(int32_t dataType)
{
	switch (dataType)
	{
	case SigDataF32:
		return 4;
	case SigDataC64:
		return 16;
	default:
		return 8;
	}
}

// Both block sizes for n taps of a known element type; false when either passes INT32_MAX.
bool firSizes(int n, int32_t dataType, int64_t* specSize, int64_t* bufSize)
{
	const int order = firFftOrder(n);
	FftSizes f;
	if (!fftSizes(order, dataType, f))
		return false;
	const int64_t eb = elementBytes(dataType);
	const int64_t L = int64_t(1) << order;
	const int64_t maxIW = std::max(f.buffer, f.work);
	*specSize = firTapsTableBytes(n, dataType) + 63 + kFirHeaderBytes + f.spec + eb * L + maxIW;
	*bufSize = firWorkLayout(n, eb).fftBlock + eb * L + f.work;
	return *specSize <= INT32_MAX && *bufSize <= INT32_MAX;
}

void buildTapsTable(const float* h, int n, float* table, int32_t* layout)
{
	if (n <= 31)
	{
		for (int i = 0; i < n; ++i)
			std::fill(table + 8 * i, table + 8 * i + 8, h[i]);
		*layout = kFirLayoutBroadcast;
		return;
	}
	// Column c is the reversed taps shifted down by c rows: one row times one broadcast sample
	// feeds eight consecutive outputs.
	std::fill(table, table + 8 * int64_t((n + 16) & ~7), 0.0f);
	for (int r = 0; r < n + 7; ++r)
		for (int c = 0; c < 8; ++c)
		{
			const int i = r - c;
			if (i >= 0 && i < n)
				table[8 * int64_t(r) + c] = h[n - 1 - i];
		}
	*layout = kFirLayoutReversed;
}

void buildTapsTable(const double* h, int n, double* table, int32_t* layout)
{
	if (n <= 8)
	{
		for (int i = 0; i < n; ++i)
			std::fill(table + 4 * i, table + 4 * i + 4, h[i]);
		*layout = kFirLayoutBroadcast;
		return;
	}
	// Two reversed copies, the second one element later, so a pair of taps serves the even and
	// the odd outputs from the same samples.
	const int64_t m = (int64_t(n) + 2) & ~int64_t(1);
	std::fill(table, table + ((2 * m + 7) & ~int64_t(7)), 0.0);
	for (int j = 0; j < n; ++j)
	{
		table[j] = h[n - 1 - j];
		table[m + 1 + j] = h[n - 1 - j];
	}
	*layout = kFirLayoutReversed;
}

template <class T>
struct Precision;

template <>
struct Precision<float>
{
	static constexpr int32_t kDataType = SigDataF32;
	static constexpr int32_t kId = kFirIdF32;
	static sigStatus initPlan(FftRealSpecF32** plan, int order, uint8_t* memory, uint8_t* buffer)
	{
		return sigFftRealInitF32(plan, order, FftScaleInverse, 0, memory, buffer);
	}
	static sigStatus forward(const float* src, float* dst, const FftRealSpecF32* plan, uint8_t* work)
	{
		return sigFftRealForwardF32(src, dst, plan, work);
	}
};

template <>
struct Precision<double>
{
	static constexpr int32_t kDataType = SigDataF64;
	static constexpr int32_t kId = kFirIdF64;
	static sigStatus initPlan(FftRealSpecF64** plan, int order, uint8_t* memory, uint8_t* buffer)
	{
		return sigFftRealInitF64(plan, order, FftScaleInverse, 0, memory, buffer);
	}
	static sigStatus forward(const double* src, double* dst, const FftRealSpecF64* plan, uint8_t* work)
	{
		return sigFftRealForwardF64(src, dst, plan, work);
	}
};

template <class T>
sigStatus firInit(const T* taps, int n, int algorithm, uint8_t* specMemory)
{
	using P = Precision<T>;
	if (n <= 0)
		return sigErrBadLength;
	if (!taps || !specMemory)
		return sigErrNullPointer;
	if (algorithm != FirAlgAuto && algorithm != FirAlgDirect && algorithm != FirAlgFft)
		return sigErrBadFirAlgorithm;
	int64_t specSize, bufSize;
	if (!firSizes(n, P::kDataType, &specSize, &bufSize))
		return sigErrBadLength;

	uint8_t* const base = firAlignUp64(specMemory);
	FirSpec<T>* const spec = reinterpret_cast<FirSpec<T>*>(base);
	// The cleared header carries id 0 until the very end, so a block that is being rebuilt is
	// never taken for a finished spec.
	std::memset(base, 0, kFirHeaderBytes);
	spec->tapsLen = n;
	T* const table = reinterpret_cast<T*>(base + kFirHeaderBytes);
	spec->directTaps = table;
	buildTapsTable(taps, n, table, &spec->directLayout);

	if (algorithm != FirAlgDirect)
	{
		const int order = firFftOrder(n);
		const int L = 1 << order;
		FftSizes f;
		fftSizes(order, P::kDataType, f);
		spec->fftLen = L;
		spec->fftSpecMemory = base + kFirHeaderBytes + firTapsTableBytes(n, P::kDataType);
		spec->fftWork = spec->fftSpecMemory + f.spec;
		spec->tapsSpectrum = reinterpret_cast<T*>(spec->fftWork + std::max(f.buffer, f.work));

		sigStatus status = P::initPlan(&spec->fftSpec, order, spec->fftSpecMemory, spec->fftWork);
		if (status != sigOk)
			return status;
		T* const spectrum = spec->tapsSpectrum;
		std::copy(taps, taps + n, spectrum);
		std::fill(spectrum + n, spectrum + L, T(0));
		status = P::forward(spectrum, spectrum, spec->fftSpec, spec->fftWork);
		if (status != sigOk)
			return status;
	}
	spec->algorithm = algorithm;
	spec->id = P::kId;
	return sigOk;
}

} // namespace

sigStatus sigFirGetBufferSizes(int tapsLen, int dataType, int* specSize, int* bufSize)
{
	if (tapsLen <= 0)
		return sigErrBadLength;
	if (dataType != SigDataF32 && dataType != SigDataC32 && dataType != SigDataF64 && dataType != SigDataC64)
		return sigErrBadTypeCode;
	if (!specSize || !bufSize)
		return sigErrNullPointer;
	int64_t spec, buf;
	if (!firSizes(tapsLen, dataType, &spec, &buf))
		return sigErrBadLength;
	*specSize = int(spec);
	*bufSize = int(buf);
	return sigOk;
}

sigStatus sigFirInitF32(const float* taps, int tapsLen, int algorithm, uint8_t* specMemory)
{
	return firInit(taps, tapsLen, algorithm, specMemory);
}

sigStatus sigFirInitF64(const double* taps, int tapsLen, int algorithm, uint8_t* specMemory)
{
	return firInit(taps, tapsLen, algorithm, specMemory);
}

} // namespace SIG_NS
