// Size queries and set-up of real-FFT plans: the plan header and its tables are built inside the
// caller's memory, every table from one quarter-wave sine table, and nothing is allocated.
#include "signal/primitives/fft/sigFftReal.h"
#include "signal/primitives/fft/sigFftRealTraits.h"
#include "signal/primitives/vector/sigBitReverse.h"
#include "signal/primitives/vector/sigFftVector.h"
#include "signal/primitives/vector/sigMemory.h"

#include <algorithm>

namespace SIG_NS
{
namespace
{
using namespace fftReal;

constexpr int kSmallSpecBytes = 208;

inline bool validFlag(int flag) { return flag == 1 || flag == 2 || flag == 4 || flag == 8; }

template <class T>
constexpr int64_t kComplexBytes = 2 * sizeof(T);

// Bytes of the sine table that plans of order 11 and above build in the plan's spec buffer.
inline int64_t specBufferBytes(int order, int64_t elementBytes)
{
	if (order <= 10)
		return 0;
	return align64(elementBytes * ((int64_t(1) << order) / 4 + 1)) + 64;
}

template <class T>
void levelGetSize(int k, int64_t* tableBytes, int64_t* workBytes)
{
	const int a = Traits<T>::levelA(k);
	const int j = k - a;
	int64_t table, work;
	if (j < Traits<T>::kLargeM)
	{
		table = align64(kComplexBytes<T> * (int64_t(1) << j) + kComplexBytes<T>);
		work = align64(kComplexBytes<T> * (int64_t(1) << j));
	}
	else
		levelGetSize<T>(j, &table, &work);
	*tableBytes = table + kComplexBytes<T> * (int64_t(1) << (k - 1));
	*workBytes = std::max(work, kComplexBytes<T> * (int64_t(1) << Traits<T>::levelB(k)));
}

template <class T>
void largeGetSize(int k, int64_t* tableBytes, int64_t* bufferBytes, int64_t* workBytes)
{
	constexpr int s = Traits<T>::kTileBits;
	levelGetSize<T>(k, tableBytes, workBytes);
	*tableBytes += 4 * (int64_t(1) << (k - 2 * s)) + align64(4 * ((int64_t(1) << (2 * s - 2)) + 1));
	*workBytes = std::max(*workBytes, 2 * kComplexBytes<T> * (int64_t(1) << (2 * s)));
	*bufferBytes = specBufferBytes(k + 1, sizeof(T));
}

inline void storeSizes(int64_t spec, int64_t buffer, int64_t work, int* specSize, int* specBufferSize,
                       int* workBufferSize)
{
	*specSize = int(spec);
	*specBufferSize = int(buffer);
	*workBufferSize = work > 0 ? int(work + 64) : 0;
}

template <class T>
sigStatus realGetSize(int order, int flag, int* specSize, int* specBufferSize, int* workBufferSize)
{
	if (unsigned(order) > 30u)
		return sigErrBadFftOrder;
	if (!specSize || !specBufferSize || !workBufferSize)
		return sigErrNullPointer;
	if (!validFlag(flag))
		return sigErrBadFftFlag;
	if (order > Traits<T>::kMaxOrder)
		return sigErrBadFftOrder;
	if (order <= 4)
	{
		storeSizes(kSmallSpecBytes, 0, 0, specSize, specBufferSize, workBufferSize);
		return sigOk;
	}
	const int64_t n = int64_t(1) << order;
	const int64_t h = n / 2;
	const int m = order - 1;
	int64_t tables = 0, work = 0, unused = 0;
	if (order >= 8 && m < Traits<T>::kLargeM)
	{
		tables = align64(kComplexBytes<T> * h + kComplexBytes<T>) + align64(h + 4);
		work = align64(kComplexBytes<T> * h);
	}
	else if (order >= 8)
		largeGetSize<T>(m, &tables, &unused, &work);
	const int64_t split = order < Traits<T>::kSplitTwoLevelOrder
	                          ? align64(kComplexBytes<T> * (n / 4))
	                          : kComplexBytes<T> * (Traits<T>::kSplitFine + n / (4 * Traits<T>::kSplitFine));
	storeSizes(tables + 2 * split + 256, specBufferBytes(order, sizeof(T)), work, specSize, specBufferSize,
	           workBufferSize);
	return sigOk;
}

template <class T>
sigStatus complexGetSize(int order, int flag, int* specSize, int* specBufferSize, int* workBufferSize)
{
	if (unsigned(order) > 30u)
		return sigErrBadFftOrder;
	if (!specSize || !specBufferSize || !workBufferSize)
		return sigErrNullPointer;
	if (!validFlag(flag))
		return sigErrBadFftFlag;
	if (order > Traits<T>::kMaxComplexOrder)
		return sigErrBadFftOrder;
	if (order <= 6)
	{
		storeSizes(kSmallSpecBytes, 0, 0, specSize, specBufferSize, workBufferSize);
		return sigOk;
	}
	const int64_t n = int64_t(1) << order;
	int64_t tables, work, unused;
	if (order < Traits<T>::kLargeM)
	{
		tables = align64(kComplexBytes<T> * n + kComplexBytes<T>) + align64(n + 4);
		work = align64(kComplexBytes<T> * n);
	}
	else
		largeGetSize<T>(order, &tables, &unused, &work);
	storeSizes(tables + 256, specBufferBytes(order, sizeof(T)), work, specSize, specBufferSize, workBufferSize);
	return sigOk;
}

template <class T>
T* buildSineTable(int order, T* dst)
{
	if constexpr (sizeof(T) == 8)
		return fftBuildSineTableF64(order, dst);
	else
		return fftBuildSineTableF32(order, dst);
}

template <class T>
T* buildRadixTwiddles(int k, const T* S, int t, T* dst)
{
	if constexpr (sizeof(T) == 8)
		return fftBuildRadixTwiddlesF64(k, S, t, dst);
	else
		return fftBuildRadixTwiddlesF32(k, S, t, dst);
}

template <class T>
uint8_t* largeInit(FftRealSpec<T>* plan, int k, const T* S, int t, uint8_t* dst)
{
	if constexpr (sizeof(T) == 8)
		return fftLargeInitF64(plan, k, S, t, dst);
	else
		return fftLargeInitF32(plan, k, S, t, dst);
}

template <class T>
T* buildSplit(bool forward, int order, const T* S, int t, T* dst)
{
	if constexpr (sizeof(T) == 8)
		return forward ? fftBuildSplitTwiddlesForwardF64(order, S, t, dst)
		               : fftBuildSplitTwiddlesInverseF64(order, S, t, dst);
	else
		return forward ? fftBuildSplitTwiddlesForwardF32(order, S, t, dst)
		               : fftBuildSplitTwiddlesInverseF32(order, S, t, dst);
}

template <class T>
const T* constantSineTable()
{
	if constexpr (sizeof(T) == 8)
		return fftSineTable1024F64();
	else
		return fftSineTable1024F32();
}

template <class T>
sigStatus realInit(FftRealSpec<T>** out, int order, int flag, int hint, uint8_t* memory, uint8_t* specBuffer)
{
	if (!out)
		return sigErrNullPointer;
	if (unsigned(order) > 30u || order > Traits<T>::kMaxOrder)
		return sigErrBadFftOrder;
	if (!memory)
		return sigErrNullPointer;
	uint8_t* const base = alignUp64(memory);
	FftRealSpec<T>* const plan = reinterpret_cast<FftRealSpec<T>*>(base);
	if (!validFlag(flag))
	{
		// The cleared header carries id 0, so a transform handed this memory refuses it.
		sigZeroBytes(base, kFftRealHeaderBytes);
		plan->hint = hint;
		plan->order = order;
		return sigErrBadFftFlag;
	}
	// Checked before the header is written: a refused set-up must not leave a plan that looks valid.
	if (order >= 11 && !specBuffer)
		return sigErrNullPointer;

	sigZeroBytes(base, kFftRealHeaderBytes);
	plan->hint = hint;
	plan->order = order;
	plan->reserved = 0;
	const int64_t n = int64_t(1) << order;
	switch (flag)
	{
	case FftScaleNone:
		break;
	case FftScaleSqrt:
		plan->scaleForward = plan->scaleInverse = 1;
		plan->scale = T(1.0 / sigSqrtF64(double(n)));
		break;
	case FftScaleForward:
		plan->scaleForward = 1;
		plan->scale = T(1) / T(n);
		break;
	default:
		plan->scaleInverse = 1;
		plan->scale = T(1) / T(n);
		break;
	}
	plan->id = Traits<T>::kId;
	if (order <= 4)
	{
		*out = plan;
		return sigOk;
	}

	const T* S = constantSineTable<T>();
	int t = 10;
	if (order >= 11)
	{
		S = reinterpret_cast<T*>(alignUp64(specBuffer));
		buildSineTable(order, reinterpret_cast<T*>(alignUp64(specBuffer)));
		t = order;
	}

	const int m = order - 1;
	uint8_t* const behindHeader = base + kFftRealHeaderBytes;
	uint8_t* splitStart;
	if (order <= 7)
		splitStart = alignUp64(behindHeader);
	else if (m < Traits<T>::kLargeM)
	{
		int32_t* bitReverse = reinterpret_cast<int32_t*>(behindHeader);
		T* radix = reinterpret_cast<T*>(sigBuildOrderTable(m, bitReverse));
		plan->bitReverse = bitReverse;
		plan->radixTwiddles = radix;
		splitStart = reinterpret_cast<uint8_t*>(buildRadixTwiddles(m, S, t, radix));
		plan->workBytes = int32_t(align64(kComplexBytes<T> * (int64_t(1) << m)));
	}
	else
	{
		plan->bitReverse = reinterpret_cast<const int32_t*>(behindHeader);
		splitStart = largeInit(plan, m, S, t, behindHeader);
	}
	T* forward = reinterpret_cast<T*>(splitStart);
	T* inverse = buildSplit(true, order, S, t, forward);
	buildSplit(false, order, S, t, inverse);
	plan->splitForward = forward;
	plan->splitInverse = inverse;
	*out = plan;
	return sigOk;
}

} // namespace

sigStatus sigFftRealGetSizeF64(int order, int flag, int, int* specSize, int* specBufferSize, int* workBufferSize)
{
	return realGetSize<double>(order, flag, specSize, specBufferSize, workBufferSize);
}
sigStatus sigFftRealGetSizeF32(int order, int flag, int, int* specSize, int* specBufferSize, int* workBufferSize)
{
	return realGetSize<float>(order, flag, specSize, specBufferSize, workBufferSize);
}
sigStatus sigFftComplexGetSizeF64(int order, int flag, int, int* specSize, int* specBufferSize,
                                  int* workBufferSize)
{
	return complexGetSize<double>(order, flag, specSize, specBufferSize, workBufferSize);
}
sigStatus sigFftComplexGetSizeF32(int order, int flag, int, int* specSize, int* specBufferSize,
                                  int* workBufferSize)
{
	return complexGetSize<float>(order, flag, specSize, specBufferSize, workBufferSize);
}

sigStatus sigFftRealInitF64(FftRealSpecF64** plan, int order, int flag, int hint, uint8_t* planMemory,
                            uint8_t* specBuffer)
{
	return realInit<double>(plan, order, flag, hint, planMemory, specBuffer);
}
sigStatus sigFftRealInitF32(FftRealSpecF32** plan, int order, int flag, int hint, uint8_t* planMemory,
                            uint8_t* specBuffer)
{
	return realInit<float>(plan, order, flag, hint, planMemory, specBuffer);
}

void fftLargeGetSizeF64(int k, int64_t* tableBytes, int64_t* specBufferBytes, int64_t* workBytes)
{
	largeGetSize<double>(k, tableBytes, specBufferBytes, workBytes);
}
void fftLargeGetSizeF32(int k, int64_t* tableBytes, int64_t* specBufferBytes, int64_t* workBytes)
{
	largeGetSize<float>(k, tableBytes, specBufferBytes, workBytes);
}
void fftLargeLevelGetSizeF64(int k, int64_t* tableBytes, int64_t* specBufferBytes, int64_t* workBytes)
{
	levelGetSize<double>(k, tableBytes, workBytes);
	*specBufferBytes = 0;
}
void fftLargeLevelGetSizeF32(int k, int64_t* tableBytes, int64_t* specBufferBytes, int64_t* workBytes)
{
	levelGetSize<float>(k, tableBytes, workBytes);
	*specBufferBytes = 0;
}

} // namespace SIG_NS
