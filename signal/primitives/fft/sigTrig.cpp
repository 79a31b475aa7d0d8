// Vector sine and cosine kernels of one build: a table-free float path and a table-driven double path
// for ordinary arguments, an exact reduction modulo 2 pi for large ones, and infinite and NaN lanes.
#include "signal/primitives/fft/sigTrig.h"

#include "signal/primitives/fft/sigTrigFpGuard.h"
#include "signal/primitives/fft/sigTrigTables.h"
#include "signal/primitives/fft/sigTrigVector.h"

#include <algorithm>
#include <cstring>

namespace SIG_NS
{
namespace
{
using namespace trigvec;

// Float fast path: the count in single precision, remainder and polynomial in double.
constexpr float kInvPiF = 0.31830987334251404f;
constexpr float kHalfPiF = 1.5707963705062866f;
constexpr float kShifterF = 12582912.0f; // 1.5 x 2^23
constexpr double kPiHead = 3.1415926535846666; // 35 significant bits: n x head is exact
constexpr double kPiTail = 5.126688303189038e-12;
constexpr float kBoundF = 10000.0f;
constexpr double kFastS1 = -0.1666665955042783;
constexpr double kFastS2 = 0.00833306624608569;
constexpr double kFastS3 = -0.00019809602902257352;
constexpr double kFastS4 = 2.605780638722852e-06;

// Double fast path: 512 steps per turn, pi/256 split in three.
constexpr double k256OverPi = 81.48733086305042;
constexpr double kShifterD = 6755399441055744.0; // 1.5 x 2^52
constexpr double kP1 = 0.012271846302610356;    // 31 significant bits
constexpr double kP2 = 4.747734770549973e-13;
constexpr double kP3 = 1.5798955068718364e-23;
constexpr double kBoundD = 65536.00349206588; // nearest 5340354 x pi/256: n x P1 stays exact below it
constexpr double kS1 = -0.1666666666665455;
constexpr double kS2 = 0.008333322932609515;
constexpr double kC1 = -0.5;
constexpr double kC2 = 0.041666666666651524;
constexpr double kC3 = -0.0013888875887985619;

// Slow paths: the fraction of a turn from the 2/pi windows, 2 pi split into head and tail.
constexpr float kSlowShifterF = 49152.0f; // 1.5 x 2^15: rounds to 1/256 of a turn
constexpr float kTwoPiF = 6.2831854820251465f;
constexpr float kTwoPiHeadF = 6.283203125f; // 12 significant bits
constexpr float kTwoPiTailF = -1.781781975296326e-05f;
constexpr float kSlowS1 = -0.1666666716337204f;
constexpr float kSlowS2 = 0.008333291858434677f;
constexpr float kSlowC1 = -0.5f;
constexpr float kSlowC2 = 0.04166649281978607f;
constexpr double kSlowShifterD = 13194139533312.0; // 1.5 x 2^43: rounds to 1/512 of a turn
constexpr double kTwoPiD = 6.283185307179586;
constexpr double kTwoPiHeadD = 6.283185303211212; // 27 significant bits
constexpr double kTwoPiTailD = 3.968374318722162e-09;

// Lanes past the end of the array compute on this harmless value and are never stored.
constexpr float kFillerF = 0.75f;
constexpr double kFillerD = 0.75;

constexpr int kBlockF = 32;
constexpr int kGroupF = std::max(8, kLanesF);
constexpr int kBlockD = 8;
constexpr int kGroupD = std::max(4, kLanesD);
static_assert(kBlockF % kLanesF == 0 && kGroupF % kLanesF == 0 && kGroupF <= kBlockF);
static_assert(kBlockD % kLanesD == 0 && kGroupD % kLanesD == 0 && kGroupD <= kBlockD);

// Handed to the error hook; nothing reads or writes it.
struct sigTrigErrorContext
{
	int32_t reserved[4];
};
const sigTrigErrorContext kSinF32Context{};
const sigTrigErrorContext kCosF32Context{};
const sigTrigErrorContext kSinF64Context{};
const sigTrigErrorContext kCosF64Context{};

void sigMathErrorHook(sigStatus, int, const void*, const void*, void*, void*, const void*) {}

// Infinite and NaN arguments: a NaN comes back quiet, an infinity gives the default NaN and 19.
template <class T, class Bits>
sigStatus trigSpecial(const T* x, T* result, Bits exponentMask, Bits fractionMask)
{
	Bits bits;
	std::memcpy(&bits, x, sizeof bits);
	if ((bits & exponentMask) != exponentMask)
		return sigOk;
	if (bits & fractionMask)
	{
		*result = *x * *x;
		return sigOk;
	}
	*result = *x * T(0);
	return sigWarnInfiniteArgument;
}

sigStatus sigTrigSpecialF32(const float* x, float* result)
{
	return trigSpecial<float, uint32_t>(x, result, 0x7F800000u, 0x007FFFFFu);
}

sigStatus sigTrigSpecialF64(const double* x, double* result)
{
	return trigSpecial<double, uint64_t>(x, result, 0x7FF0000000000000ull, 0x000FFFFFFFFFFFFFull);
}

inline bool exponentAllOnes(float x)
{
	uint32_t bits;
	std::memcpy(&bits, &x, sizeof bits);
	return (bits & 0x7F800000u) == 0x7F800000u;
}

inline bool exponentAllOnes(double x)
{
	uint64_t bits;
	std::memcpy(&bits, &x, sizeof bits);
	return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

template <class V>
inline V twoSumError(V a, V b, V sum)
{
	V bPart = sum - a;
	return (a - (sum - bPart)) + (b - bPart);
}

// sin(theta + r) for r = rHi + rLo from a split table row: the leading sum compensated, then the
// small corrections in one rounding. sinMinusR and cosMinusOne are the polynomials at rHi.
template <class V, bool SlopeOnSinePolynomial>
inline V evalTableRow(V rHi, V rLo, V cLo, V cHi, V sHi, V sLo, V sinMinusR, V cosMinusOne)
{
	V head = cHi * rHi; // exact: cHi is a power of two
	V a1 = sHi + head;
	V e1 = twoSumError(sHi, head, a1);
	V lowSlope = cLo * rHi;
	V sum = a1 + lowSlope;
	V e2 = twoSumError(a1, lowSlope, sum);
	V cosTheta = cHi + cLo;
	V slope = cosTheta - sHi * rHi;
	V corr = e1 + e2;
	corr = corr + sLo;
	corr = corr + rLo * slope;
	corr = corr + sHi * cosMinusOne;
	corr = corr + sinMinusR * (SlopeOnSinePolynomial ? slope : cosTheta);
	return sum + corr;
}

inline VD evalRowD(const double (*rows)[4], VD t, VD rHi, VD rLo)
{
	VD cLo, cHi, sHi, sLo;
	gatherRowsD(rows, t, cLo, cHi, sHi, sLo);
	VD r2 = rHi * rHi;
	VD sinMinusR = (r2 * rHi) * (splatD(kS1) + r2 * kS2);
	VD cosMinusOne = r2 * (splatD(kC1) + r2 * (splatD(kC2) + r2 * kC3));
	return evalTableRow<VD, false>(rHi, rLo, cLo, cHi, sHi, sLo, sinMinusR, cosMinusOne);
}

inline VD fastPolyF32(VD a, VD n)
{
	VD r = (a - n * kPiHead) - n * kPiTail;
	VD r2 = r * r;
	return r + r * (r2 * (splatD(kFastS1) + r2 * (splatD(kFastS2) + r2 * (splatD(kFastS3) + r2 * kFastS4))));
}

template <bool Cos>
inline VF fastF32(VF x)
{
	VF a = absF(x);
	VF t, n;
	if constexpr (Cos)
	{
		// a = r + (n - 1/2) pi, so cos a = (-1)^n sin r
		t = ((a + kHalfPiF) * kInvPiF) + kShifterF;
		n = (t - kShifterF) - 0.5f;
	}
	else
	{
		t = (a * kInvPiF) + kShifterF;
		n = t - kShifterF;
	}
	VFI signs = (VFI)t << 31; // odd count: sin(r + n pi) = -sin r
	if constexpr (!Cos)
		signs ^= signF(x);
	VD aLo, aHi, nLo, nHi;
	widenF(a, aLo, aHi);
	widenF(n, nLo, nHi);
	return flipF(narrowD(fastPolyF32(aLo, nLo), fastPolyF32(aHi, nHi)), signs);
}

template <bool Cos>
inline VD fastF64(VD x)
{
	VD a = Cos ? x : absD(x);
	VD t = a * k256OverPi + kShifterD;
	VD n = t - kShifterD;
	VD u = a - n * kP1;
	VD rHi = u - n * kP2;
	VD rLo = ((u - rHi) - n * kP2) - n * kP3;
	VD result = evalRowD(Cos ? sigTrigData::kCosineRowsF64.r : sigTrigData::kSineRowsF64, t, rHi, rLo);
	return Cos ? result : flipD(result, signD(x));
}

constexpr uint64_t kOneBits = 0x3FF0000000000000ull; // 1.0: integers are turned into doubles through it
constexpr uint64_t kLow32 = 0xFFFFFFFFull;

// (1 + bits x 2^-52) - 1 with bits below 2^52: the integer times 2^-52, exactly.
inline VD fractionOf(VU bits) { return (VD)(bits | kOneBits) - 1.0; }

// Exact reduction of float lanes (one 64-bit half of a float vector): the fraction of a turn of x,
// sign included, as +-(1 + 23 bits) and two further terms of 23 and 18 bits, each exact in a float.
inline void reduceTurnsF32(VU bits, VD& lead, VD& second, VD& third)
{
	VU e = (bits >> 23) & 0xFF;
	VU m = (bits & 0x7FFFFF) | 0x800000;
	VU w0, w1, w2;
	for (int l = 0; l < kLanesD; ++l)
	{
		const uint32_t* w = sigTrigData::kWindowsF32[e[l]].w;
		w0[l] = w[0];
		w1[l] = w[1];
		w2[l] = w[2];
	}
	// bits 32..95 of m x window; everything from 2^96 up is whole turns
	VU fraction = (mulLow32(m, w0) << 32) + mulLow32(m, w1) + (mulLow32(m, w2) >> 32);
	VU sign = (bits & 0x80000000u) << 32;
	lead = (VD)(sign | kOneBits | ((fraction >> 41) << 29));
	second = flipD(fractionOf(((fraction >> 18) & 0x7FFFFF) << 29) * 0x1p-23, (VDI)sign);
	third = flipD(fractionOf((fraction & 0x3FFFF) << 29) * 0x1p-41, (VDI)sign);
}

// The same for double lanes: +-(1 + 52 bits), then 52 and 24 bits. The 53-bit significand times the
// 192-bit window, modulo 2^192, is summed in 32-bit digit columns so that no lane overflows.
inline void reduceTurnsF64(VD x, bool keepSign, VD& lead, VD& second, VD& third)
{
	VU bits = (VU)x;
	VU e = (bits >> 52) & 0x7FF;
	VU m = (bits & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull;
	VU m0 = m & kLow32, m1 = m >> 32;
	VU v[6]; // window digits, least significant first
	for (int l = 0; l < kLanesD; ++l)
	{
		const uint64_t* w = sigTrigData::kWindowsF64[e[l]].w;
		v[0][l] = w[2] & kLow32;
		v[1][l] = w[2] >> 32;
		v[2][l] = w[1] & kLow32;
		v[3][l] = w[1] >> 32;
		v[4][l] = w[0] & kLow32;
		v[5][l] = w[0] >> 32;
	}
	VU column[7] = {};
	for (int j = 0; j < 6; ++j)
	{
		VU p = mulLow32(m0, v[j]);
		column[j] += p & kLow32;
		column[j + 1] += p >> 32;
	}
	for (int j = 0; j < 5; ++j)
	{
		VU p = mulLow32(m1, v[j]);
		column[j + 1] += p & kLow32;
		column[j + 2] += p >> 32;
	}
	VU digit[6];
	VU carry = {};
	for (int j = 0; j < 6; ++j)
	{
		VU c = column[j] + carry;
		digit[j] = c & kLow32;
		carry = c >> 32;
	}
	VU high = (digit[5] << 32) | digit[4];
	VU mid = (digit[3] << 32) | digit[2];
	VU sign = keepSign ? bits & 0x8000000000000000ull : VU{};
	lead = (VD)(sign | kOneBits | (high >> 12));
	second = flipD(fractionOf(((high & 0xFFF) << 40) | (mid >> 24)) * 0x1p-52, (VDI)sign);
	third = flipD(fractionOf((mid & 0xFFFFFF) << 28) * 0x1p-104, (VDI)sign);
}

template <bool Cos>
VF slowF32(VF x)
{
	VU bitsLo, bitsHi;
	widenBitsF(x, bitsLo, bitsHi);
	VD leadLo, leadHi, secondLo, secondHi, thirdLo, thirdHi;
	reduceTurnsF32(bitsLo, leadLo, secondLo, thirdLo);
	reduceTurnsF32(bitsHi, leadHi, secondHi, thirdHi);
	VF lead = narrowD(leadLo, leadHi); // every term fits a float: the narrowing is exact
	VF second = narrowD(secondLo, secondHi);
	VF third = narrowD(thirdLo, thirdHi);

	VF turns = lead + kSlowShifterF; // its low 8 bits: j = round(256 f) mod 256
	VF h = lead - (turns - kSlowShifterF); // within 1/512 of a turn
	VF s = h + second;
	VF t = third + twoSumError(h, second, s);
	VF hi = clearLowF(s, 12);
	VF lo = s - hi;
	VF exact = hi * kTwoPiHeadF;
	VF rest = ((lo * kTwoPiHeadF + hi * kTwoPiTailF) + t * kTwoPiF) + lo * kTwoPiTailF;
	VF rHi = exact + rest;
	VF rLo = twoSumError(exact, rest, rHi);
	VF cLo, sHi, sLo, cHi;
	gatherRowsF(Cos ? sigTrigData::kCosineRowsF32.r : sigTrigData::kSineRowsF32, turns, cLo, sHi, sLo, cHi);
	VF r2 = rHi * rHi;
	VF sinMinusR = (r2 * rHi) * (splatF(kSlowS1) + r2 * kSlowS2);
	VF cosMinusOne = r2 * (splatF(kSlowC1) + r2 * kSlowC2);
	return evalTableRow<VF, true>(rHi, rLo, cLo, cHi, sHi, sLo, sinMinusR, cosMinusOne);
}

template <bool Cos>
VD slowF64(VD x)
{
	VD lead, second, third;
	reduceTurnsF64(x, Cos, lead, second, third); // the sine reduces |x|
	VD turns = lead + kSlowShifterD; // its low 9 bits: j = round(512 f) mod 512
	VD h = lead - (turns - kSlowShifterD); // within 1/1024 of a turn
	VD s = h + second;
	VD t = third + twoSumError(h, second, s);
	VD hi = clearLowD(s, 27);
	VD lo = s - hi;
	VD exact = hi * kTwoPiHeadD;
	VD rest = ((lo * kTwoPiHeadD + hi * kTwoPiTailD) + t * kTwoPiD) + lo * kTwoPiTailD;
	VD rHi = exact + rest;
	VD rLo = twoSumError(exact, rest, rHi);
	VD result = evalRowD(Cos ? sigTrigData::kCosineRowsF64.r : sigTrigData::kSineRowsF64, turns, rHi, rLo);
	return Cos ? result : flipD(result, signD(x));
}

struct KernelTarget
{
	const void* src; // the caller's arrays, for the error hook
	void* dst;
	const void* context;
};

// Infinite and NaN lanes of a block whose results are in 'out'; dst[base + i] is the element's
// place in the caller's array.
template <class T, sigStatus (*Special)(const T*, T*)>
void patchSpecialLanes(const T* in, T* out, int count, T* dst, int base, const KernelTarget& target, sigStatus& status)
{
	for (int i = 0; i < count; ++i)
	{
		if (!exponentAllOnes(in[i]))
			continue;
		T value = out[i];
		sigStatus st = Special(&in[i], &value);
		if (st == sigOk)
		{
			out[i] = value;
			continue;
		}
		dst[base + i] = value;
		sigMathErrorHook(st, base + i, target.src, target.src, target.dst, target.dst, target.context);
		out[i] = dst[base + i];
		status = st;
	}
}

// One block or group of 'count' lanes from 'in' to 'out'.
template <bool Cos>
void blockF32(const float* in, float* out, int count, float* dst, int base, const KernelTarget& target, sigStatus& status)
{
	VF results[kBlockF / kLanesF];
	VFI inRange[kBlockF / kLanesF];
	VFI allInRange = (VFI)splatF(0.0f) == 0;
	const VF bound = splatF(kBoundF);
	for (int v = 0; v < count / kLanesF; ++v)
	{
		VF x = loadF(in + v * kLanesF);
		results[v] = fastF32<Cos>(x);
		inRange[v] = absF(x) <= bound; // false for NaN
		allInRange &= inRange[v];
	}
	if (allSetF(allInRange))
	{
		for (int v = 0; v < count / kLanesF; ++v)
			storeF(out + v * kLanesF, results[v]);
		return;
	}
	alignas(64) float slow[kBlockF];
	for (int v = 0; v < count / kLanesF; ++v)
		storeF(slow + v * kLanesF, inRange[v] ? results[v] : slowF32<Cos>(loadF(in + v * kLanesF)));
	patchSpecialLanes<float, sigTrigSpecialF32>(in, slow, count, dst, base, target, status);
	std::memcpy(out, slow, count * sizeof(float));
}

template <bool Cos>
void blockF64(const double* in, double* out, int count, double* dst, int base, const KernelTarget& target, sigStatus& status)
{
	VD results[kBlockD / kLanesD];
	VDI inRange[kBlockD / kLanesD];
	VDI allInRange = (VDI)splatD(0.0) == 0;
	const VD bound = splatD(kBoundD);
	for (int v = 0; v < count / kLanesD; ++v)
	{
		VD x = loadD(in + v * kLanesD);
		results[v] = fastF64<Cos>(x);
		inRange[v] = absD(x) <= bound;
		allInRange &= inRange[v];
	}
	if (allSetD(allInRange))
	{
		for (int v = 0; v < count / kLanesD; ++v)
			storeD(out + v * kLanesD, results[v]);
		return;
	}
	alignas(64) double slow[kBlockD];
	for (int v = 0; v < count / kLanesD; ++v)
		storeD(slow + v * kLanesD, inRange[v] ? results[v] : slowF64<Cos>(loadD(in + v * kLanesD)));
	patchSpecialLanes<double, sigTrigSpecialF64>(in, slow, count, dst, base, target, status);
	std::memcpy(out, slow, count * sizeof(double));
}

// Kept out of line so that no arithmetic is moved across the environment switch of the caller.
template <bool Cos>
[[gnu::noinline]] sigStatus runF32(const float* src, float* dst, int len, const void* context)
{
	KernelTarget target{src, dst, context};
	sigStatus status = sigOk;
	int i = 0;
	for (; i + kBlockF <= len; i += kBlockF)
		blockF32<Cos>(src + i, dst + i, kBlockF, dst, i, target, status);
	while (i < len)
	{
		// the tail goes through a padded copy so nothing outside [0, len) is read or written
		int n = std::min(kGroupF, len - i);
		alignas(64) float in[kGroupF], out[kGroupF];
		for (int k = 0; k < kGroupF; ++k)
			in[k] = k < n ? src[i + k] : kFillerF;
		blockF32<Cos>(in, out, kGroupF, dst, i, target, status);
		std::memcpy(dst + i, out, n * sizeof(float));
		i += n;
	}
	return status;
}

template <bool Cos>
[[gnu::noinline]] sigStatus runF64(const double* src, double* dst, int len, const void* context)
{
	KernelTarget target{src, dst, context};
	sigStatus status = sigOk;
	int i = 0;
	for (; i + kBlockD <= len; i += kBlockD)
		blockF64<Cos>(src + i, dst + i, kBlockD, dst, i, target, status);
	while (i < len)
	{
		int n = std::min(kGroupD, len - i);
		alignas(64) double in[kGroupD], out[kGroupD];
		for (int k = 0; k < kGroupD; ++k)
			in[k] = k < n ? src[i + k] : kFillerD;
		blockF64<Cos>(in, out, kGroupD, dst, i, target, status);
		std::memcpy(dst + i, out, n * sizeof(double));
		i += n;
	}
	return status;
}

template <class T>
sigStatus checkArguments(const T* src, const T* dst, int len)
{
	if (len <= 0)
		return sigErrBadLength;
	if (!src || !dst)
		return sigErrNullPointer;
	return sigOk;
}
} // namespace

sigStatus sigSinF32(const float* src, float* dst, int len)
{
	if (sigStatus st = checkArguments(src, dst, len); st != sigOk)
		return st;
	sigTrigFpGuard guard;
	return runF32<false>(src, dst, len, &kSinF32Context);
}

sigStatus sigCosF32(const float* src, float* dst, int len)
{
	if (sigStatus st = checkArguments(src, dst, len); st != sigOk)
		return st;
	sigTrigFpGuard guard;
	return runF32<true>(src, dst, len, &kCosF32Context);
}

sigStatus sigSinF64(const double* src, double* dst, int len)
{
	if (sigStatus st = checkArguments(src, dst, len); st != sigOk)
		return st;
	sigTrigFpGuard guard;
	return runF64<false>(src, dst, len, &kSinF64Context);
}

sigStatus sigCosF64(const double* src, double* dst, int len)
{
	if (sigStatus st = checkArguments(src, dst, len); st != sigOk)
		return st;
	sigTrigFpGuard guard;
	return runF64<true>(src, dst, len, &kCosF64Context);
}
} // namespace SIG_NS
