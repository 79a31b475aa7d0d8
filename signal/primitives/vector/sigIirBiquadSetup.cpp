// Biquad cascade set-up: the state size, the layout of the state inside caller memory, the
// normalised coefficients with the tables the block filtering reads, and the delay-line read.
#include "signal/primitives/vector/sigIirBiquad.h"
#include "signal/primitives/vector/sigMemory.h"

#include <cstdint>

namespace SIG_NS
{
namespace
{

template <typename T>
struct BiquadKind;

template <>
struct BiquadKind<float>
{
	static constexpr uint32_t id = sigIirIdBiquadF32;
	static constexpr int64_t headerBytes = 512;
	static constexpr int64_t reservedBytesPerBiquad = 32;
	static constexpr int64_t alignmentSlack = 104;
	static constexpr int feedForwardRepeat = 4;
	static sigStatus copy(const float* src, float* dst, int len) { return sigCopyF32(src, dst, len); }
	static sigStatus zero(float* dst, int len) { return sigZeroF32(dst, len); }
};

template <>
struct BiquadKind<double>
{
	static constexpr uint32_t id = sigIirIdBiquadF64;
	static constexpr int64_t headerBytes = 896;
	static constexpr int64_t reservedBytesPerBiquad = 48;
	static constexpr int64_t alignmentSlack = 64;
	static constexpr int feedForwardRepeat = 2;
	static sigStatus copy(const double* src, double* dst, int len) { return sigCopyF64(src, dst, len); }
	static sigStatus zero(double* dst, int len) { return sigZeroF64(dst, len); }
};

constexpr int kWorkElements = 1024;
constexpr int kPolesPerBiquad = 20;

inline int64_t roundDown16(int64_t v)
{
	return v & ~int64_t(15);
}

// Byte sizes of the areas after the header, in layout order. Computed in 64 bits so that a
// count whose total would not fit the 32-bit size is caught instead of wrapping.
template <typename T>
struct BiquadLayout
{
	explicit BiquadLayout(int64_t n)
		: taps(roundDown16(5 * int64_t(sizeof(T)) * n + 15)),
		  delayLine(roundDown16(2 * int64_t(sizeof(T)) * n + 15)),
		  feedForward(48 * n),
		  poles(kPolesPerBiquad * int64_t(sizeof(T)) * n),
		  reserved(BiquadKind<T>::reservedBytesPerBiquad * n),
		  work(kWorkElements * int64_t(sizeof(T)))
	{
	}
	int64_t stateSize() const
	{
		return BiquadKind<T>::headerBytes + taps + delayLine + feedForward + poles + reserved + work + BiquadKind<T>::alignmentSlack;
	}
	int64_t taps, delayLine, feedForward, poles, reserved, work;
};

template <typename T>
bool countFits(int numBiquads)
{
	return numBiquads >= 1 && BiquadLayout<T>(numBiquads).stateSize() <= INT32_MAX;
}

template <typename T>
sigStatus getStateSize(int numBiquads, int* pSize)
{
	if (pSize == nullptr)
		return sigErrNullPointer;
	if (!countFits<T>(numBiquads))
		return sigErrBadBiquadCount;
	*pSize = int(BiquadLayout<T>(numBiquads).stateSize());
	return sigOk;
}

template <typename T>
sigStatus initBiquads(sigIirState** ppState, const T* taps, int numBiquads, const T* initialDelay, uint8_t* stateMemory)
{
	if (taps == nullptr || ppState == nullptr || stateMemory == nullptr)
		return sigErrNullPointer;
	if (!countFits<T>(numBiquads))
		return sigErrBadBiquadCount;
	// Every a0 and b0 is checked before anything is written: a rejected set-up must leave no
	// record behind that the filtering would accept with half-built tables.
	for (int b = 0; b < numBiquads; ++b)
	{
		const T* t = taps + 6 * b;
		if (t[3] == T(0) || t[0] == T(0))
			return sigErrZeroCoefficient;
	}

	const BiquadLayout<T> layout(numBiquads);
	uint8_t* base = stateMemory + ((32 - reinterpret_cast<uintptr_t>(stateMemory) % 32) % 32);
	uint8_t* tapsArea = base + BiquadKind<T>::headerBytes;
	uint8_t* delayArea = tapsArea + layout.taps;
	uint8_t* feedForwardArea = delayArea + layout.delayLine;
	uint8_t* polesArea = feedForwardArea + layout.feedForward;
	uint8_t* workArea = polesArea + layout.poles + layout.reserved;

	sigIirState* state = reinterpret_cast<sigIirState*>(base);
	state->id = BiquadKind<T>::id;
	state->taps = tapsArea;
	state->delayLine = delayArea;
	state->delayLineLen = 2 * numBiquads;
	state->feedForward = feedForwardArea;
	state->poles = polesArea;
	state->numBiquads = numBiquads;
	state->work = workArea;

	T* delay = reinterpret_cast<T*>(delayArea);
	if (initialDelay != nullptr)
		BiquadKind<T>::copy(initialDelay, delay, 2 * numBiquads);
	else
		BiquadKind<T>::zero(delay, 2 * numBiquads);

	T* normalised = reinterpret_cast<T*>(tapsArea);
	T* feedForward = reinterpret_cast<T*>(feedForwardArea);
	T* poles = reinterpret_cast<T*>(polesArea);
	constexpr int kRepeat = BiquadKind<T>::feedForwardRepeat;
	for (int b = 0; b < numBiquads; ++b)
	{
		const T* t = taps + 6 * b;
		const T r = T(1) / t[3];
		const T nb[3] = {r * t[0], r * t[1], r * t[2]};
		T* nt = normalised + 5 * b;
		nt[0] = nb[0];
		nt[1] = nb[1];
		nt[2] = nb[2];
		nt[3] = r * t[4];
		nt[4] = r * t[5];

		T* ff = feedForward + 3 * kRepeat * b;
		for (int k = 0; k < 3; ++k)
			for (int i = 0; i < kRepeat; ++i)
				ff[kRepeat * k + i] = nb[k];

		// The recursion y[m] = w[m] + p1*y[m-1] + p2*y[m-2] unrolled over four outputs:
		// weights of y[m-1], of y[m-2], and of w[m..m+3] in y[m..m+3].
		const T p1 = (-r) * t[4];
		const T p2 = (-r) * t[5];
		const T c2 = p1 * p1 + p2;
		const T c3 = (p2 + c2) * p1;
		const T q = p1 * p2;
		const T d2 = p2 * p2 + p1 * q;
		const T P[kPolesPerBiquad] = {
			p1, c2, c3, p2 * c2 + p1 * c3,
			p2, q, d2, p2 * q + p1 * d2,
			T(1), p1, c2, c3,
			T(0), T(1), p1, c2,
			T(0), T(0), T(1), p1};
		T* dstP = poles + kPolesPerBiquad * b;
		for (int i = 0; i < kPolesPerBiquad; ++i)
			dstP[i] = P[i];
	}

	*ppState = state;
	return sigOk;
}

template <typename T>
sigStatus getDelayLine(const sigIirState* state, T* dst)
{
	if (state == nullptr || dst == nullptr)
		return sigErrNullPointer;
	if (state->id != BiquadKind<T>::id)
		return sigErrBadStateId;
	BiquadKind<T>::copy(static_cast<const T*>(state->delayLine), dst, state->delayLineLen);
	return sigOk;
}

} // namespace

sigStatus sigIirBiquadGetStateSizeF32(int numBiquads, int* pSize)
{
	return getStateSize<float>(numBiquads, pSize);
}

sigStatus sigIirBiquadGetStateSizeF64(int numBiquads, int* pSize)
{
	return getStateSize<double>(numBiquads, pSize);
}

sigStatus sigIirBiquadInitF32(sigIirState** ppState, const float* taps, int numBiquads, const float* delayLine, uint8_t* stateMemory)
{
	return initBiquads<float>(ppState, taps, numBiquads, delayLine, stateMemory);
}

sigStatus sigIirBiquadInitF64(sigIirState** ppState, const double* taps, int numBiquads, const double* delayLine, uint8_t* stateMemory)
{
	return initBiquads<double>(ppState, taps, numBiquads, delayLine, stateMemory);
}

sigStatus sigIirGetDelayLineF32(const sigIirState* state, float* dst)
{
	return getDelayLine<float>(state, dst);
}

sigStatus sigIirGetDelayLineF64(const sigIirState* state, double* dst)
{
	return getDelayLine<double>(state, dst);
}

} // namespace SIG_NS
