// Vector sine and cosine: accuracy against MPFR, identical bits in every build, special values,
// argument checks, block tails and the caller's floating-point environment.
#include "signal/primitives/fft/sigTrig.h"
#include "signal/primitives/fft/sigTrigTables.h"

#include <gtest/gtest.h>
#include <mpfr.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using KernelF32 = sigStatus (*)(const float*, float*, int);
using KernelF64 = sigStatus (*)(const double*, double*, int);

struct TrigKernels
{
	const char* name;
	bool available;
	KernelF32 sinF32, cosF32;
	KernelF64 sinF64, cosF64;
};

std::vector<TrigKernels> allKernels()
{
	return {
		{"fixed entry", true, sigSinF32, sigCosF32, sigSinF64, sigCosF64},
		{"build 0", true, sigBuild0::sigSinF32, sigBuild0::sigCosF32, sigBuild0::sigSinF64, sigBuild0::sigCosF64},
		{"build 1", __builtin_cpu_supports("avx") != 0, sigBuild1::sigSinF32, sigBuild1::sigCosF32,
		 sigBuild1::sigSinF64, sigBuild1::sigCosF64},
		{"build 2", __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"), sigBuild2::sigSinF32,
		 sigBuild2::sigCosF32, sigBuild2::sigSinF64, sigBuild2::sigCosF64},
		{"build 3", __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
		                __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"),
		 sigBuild3::sigSinF32, sigBuild3::sigCosF32, sigBuild3::sigSinF64, sigBuild3::sigCosF64},
	};
}

std::vector<TrigKernels> availableKernels()
{
	std::vector<TrigKernels> out;
	for (const TrigKernels& k : allKernels())
		if (k.available)
			out.push_back(k);
	return out;
}

template <class T>
auto bitsOf(T v)
{
	if constexpr (sizeof(T) == 4)
	{
		uint32_t b;
		std::memcpy(&b, &v, 4);
		return b;
	}
	else
	{
		uint64_t b;
		std::memcpy(&b, &v, 8);
		return b;
	}
}

// Error of 'got' against the exact sine or cosine of x, in units in the last place of the type.
template <class T>
double ulpError(T x, T got, bool cosine)
{
	constexpr int kDigits = std::numeric_limits<T>::digits;
	constexpr int kMinExp = std::numeric_limits<T>::min_exponent - kDigits; // exponent of the smallest subnormal
	mpfr_t arg, exact, diff;
	mpfr_inits2(256, arg, exact, diff, static_cast<mpfr_ptr>(nullptr));
	mpfr_set_d(arg, static_cast<double>(x), MPFR_RNDN);
	if (cosine)
		mpfr_cos(exact, arg, MPFR_RNDN);
	else
		mpfr_sin(exact, arg, MPFR_RNDN);
	double err;
	if (mpfr_zero_p(exact))
		err = got == 0 ? 0.0 : std::numeric_limits<double>::infinity();
	else
	{
		long ulpExp = std::max<long>(mpfr_get_exp(exact) - kDigits, kMinExp);
		mpfr_set_d(diff, static_cast<double>(got), MPFR_RNDN);
		mpfr_sub(diff, diff, exact, MPFR_RNDN);
		mpfr_mul_2si(diff, diff, -ulpExp, MPFR_RNDN);
		err = std::fabs(mpfr_get_d(diff, MPFR_RNDN));
	}
	mpfr_clears(arg, exact, diff, static_cast<mpfr_ptr>(nullptr));
	return err;
}

// Runs one routine of every available build over the inputs, checks that all builds give the same
// bits, and returns the largest error of those results.
template <class T, class Pick>
double maxErrorAllBuilds(const std::vector<T>& xs, bool cosine, Pick pick, T* worstArg = nullptr)
{
	std::vector<T> reference;
	for (const TrigKernels& k : availableKernels())
	{
		std::vector<T> out(xs.size());
		EXPECT_EQ(pick(k)(xs.data(), out.data(), static_cast<int>(xs.size())), sigOk) << k.name;
		if (reference.empty())
		{
			reference = out;
			continue;
		}
		for (size_t i = 0; i < xs.size(); ++i)
			if (bitsOf(out[i]) != bitsOf(reference[i]))
			{
				ADD_FAILURE() << k.name << " differs from the fixed entry at x = " << xs[i] << ": " << out[i]
				              << " vs " << reference[i];
				break;
			}
	}
	double worst = 0;
	for (size_t i = 0; i < xs.size(); ++i)
	{
		double e = ulpError(xs[i], reference[i], cosine);
		if (e > worst)
		{
			worst = e;
			if (worstArg)
				*worstArg = xs[i];
		}
	}
	return worst;
}

std::vector<float> fastInputsF32()
{
	std::mt19937_64 rng(11);
	std::vector<float> xs;
	std::uniform_real_distribution<float> uniform(-10000.0f, 10000.0f);
	std::uniform_real_distribution<double> logMag(-40.0, std::log2(10000.0));
	for (int i = 0; i < 20000; ++i)
		xs.push_back(uniform(rng));
	for (int i = 0; i < 20000; ++i)
		xs.push_back((rng() & 1 ? -1.0f : 1.0f) * static_cast<float>(std::exp2(logMag(rng))));
	// arguments close to multiples of pi/2, where the result loses the most leading bits
	for (int k = 1; k < 6366; k += 7)
	{
		float below = static_cast<float>(k * M_PI / 2), above = below;
		xs.push_back(below);
		for (int d = 0; d < 2; ++d)
		{
			below = std::nextafter(below, 0.0f);
			above = std::nextafter(above, 1e9f);
			xs.push_back(below);
			xs.push_back(-above);
		}
	}
	xs.push_back(10000.0f);
	xs.push_back(-10000.0f);
	return xs;
}

std::vector<float> slowInputsF32()
{
	std::mt19937_64 rng(12);
	std::vector<float> xs;
	while (xs.size() < 20000)
	{
		uint32_t b = static_cast<uint32_t>(rng());
		uint32_t e = (b >> 23) & 0xFF;
		if (e < 140 || e == 255)
			continue;
		float x;
		std::memcpy(&x, &b, 4);
		if (std::fabs(x) > 10000.0f)
			xs.push_back(x);
	}
	for (float x : {10000.0009765625f, -10000.0009765625f, -4.52983888e+37f, std::numeric_limits<float>::max(),
	                -std::numeric_limits<float>::max(), 16777216.0f, 1e10f, 1.0e38f})
		xs.push_back(x);
	return xs;
}

std::vector<double> fastInputsF64()
{
	std::mt19937_64 rng(13);
	std::vector<double> xs;
	std::uniform_real_distribution<double> uniform(-65536.0, 65536.0);
	std::uniform_real_distribution<double> logMag(-60.0, 16.0);
	for (int i = 0; i < 20000; ++i)
		xs.push_back(uniform(rng));
	for (int i = 0; i < 20000; ++i)
		xs.push_back((rng() & 1 ? -1.0 : 1.0) * std::exp2(logMag(rng)));
	for (int k = 1; k < 41700; k += 13)
	{
		double c = k * M_PI / 2;
		xs.push_back(c);
		xs.push_back(std::nextafter(c, 0.0));
		xs.push_back(std::nextafter(c, 1e9));
	}
	xs.push_back(65536.00349206588);
	xs.push_back(-65536.00349206588);
	return xs;
}

std::vector<double> slowInputsF64()
{
	std::mt19937_64 rng(14);
	std::vector<double> xs;
	while (xs.size() < 20000)
	{
		uint64_t b = rng();
		uint64_t e = (b >> 52) & 0x7FF;
		if (e < 1038 || e == 2047)
			continue;
		double x;
		std::memcpy(&x, &b, 8);
		if (std::fabs(x) > 65536.00349206588)
			xs.push_back(x);
	}
	for (double x : {65536.0034920659, -65536.0034920659, 1e22, -1e22, std::numeric_limits<double>::max(),
	                 -std::numeric_limits<double>::max(), std::ldexp(6381956970095103.0, 797), 1e300})
		xs.push_back(x);
	return xs;
}

// The polynomial's relative error stays below 6.1e-9, that is 6.1e-9 x 2^24 = 0.102 ulp at the bottom
// of a binade, on top of the half ulp of the final rounding: 0.602 at most (2M random arguments reach 0.6012).
TEST(SigTrig, FloatFastPathWithinAboutSixTenthsUlp)
{
	std::vector<float> xs = fastInputsF32();
	float worstArg = 0;
	double sinErr = maxErrorAllBuilds<float>(xs, false, [](const TrigKernels& k) { return k.sinF32; }, &worstArg);
	EXPECT_LE(sinErr, 0.603) << "at " << worstArg;
	double cosErr = maxErrorAllBuilds<float>(xs, true, [](const TrigKernels& k) { return k.cosF32; }, &worstArg);
	EXPECT_LE(cosErr, 0.603) << "at " << worstArg;
}

// The large-argument float path weights sin r - r with the slope cos theta - sin theta x r rather than
// cos theta, which moves the value before the last rounding by sin theta x r x (sin r - r), about
// sin theta x r^4 / 6 with |r| <= pi/256. Relative to the result this is largest where theta + r
// cancels half of theta (theta = 2 pi/256, r = -pi/256): 2 r^4 / 6 = 7.6e-9, 0.127 ulp at the bottom
// of a binade, on top of the half ulp of the rounding. 2M random arguments reach 0.595.
TEST(SigTrig, FloatSlowPathWithinItsSlopeWeightedBound)
{
	std::vector<float> xs = slowInputsF32();
	float worstArg = 0;
	double sinErr = maxErrorAllBuilds<float>(xs, false, [](const TrigKernels& k) { return k.sinF32; }, &worstArg);
	EXPECT_LE(sinErr, 0.628) << "at " << worstArg;
	double cosErr = maxErrorAllBuilds<float>(xs, true, [](const TrigKernels& k) { return k.cosF32; }, &worstArg);
	EXPECT_LE(cosErr, 0.628) << "at " << worstArg;
}

TEST(SigTrig, DoubleWithinFiftyOneHundredthsUlpOnBothPaths)
{
	for (const std::vector<double>& xs : {fastInputsF64(), slowInputsF64()})
	{
		double worstArg = 0;
		double sinErr = maxErrorAllBuilds<double>(xs, false, [](const TrigKernels& k) { return k.sinF64; }, &worstArg);
		EXPECT_LE(sinErr, 0.51) << "at " << worstArg;
		double cosErr = maxErrorAllBuilds<double>(xs, true, [](const TrigKernels& k) { return k.cosF64; }, &worstArg);
		EXPECT_LE(cosErr, 0.51) << "at " << worstArg;
	}
}
} // namespace

namespace
{
struct ExactCase
{
	double x;
	double expected; // exact result, rounded to the type under test
	bool cosine;
};

TEST(SigTrig, ListedValuesComeOutExactlyInEveryBuild)
{
	const float tinyF = std::numeric_limits<float>::denorm_min() * 5;
	const double tinyD = std::numeric_limits<double>::denorm_min() * 7;
	const ExactCase floatCases[] = {
		{3.1415927410125732, -8.742277657347586e-08, false},
		{1.5707963705062866, -4.371138828673793e-08, true},
		{0.0, 0.0, false},
		{-0.0, -0.0, false},
		{0.0, 1.0, true},
		{-0.0, 1.0, true},
		{tinyF, tinyF, false},
		{-tinyF, -tinyF, false},
	};
	const ExactCase doubleCases[] = {
		{3.141592653589793, 1.2246467991473532e-16, false},
		{1.5707963267948966, 6.123233995736766e-17, true},
		{1e22, -0.8522008497671888, false},
		{0.0, 0.0, false},
		{-0.0, -0.0, false},
		{0.0, 1.0, true},
		{-0.0, 1.0, true},
		{tinyD, tinyD, false},
		{-tinyD, -tinyD, false},
	};
	for (const TrigKernels& k : availableKernels())
	{
		for (const ExactCase& c : floatCases)
		{
			float x = static_cast<float>(c.x), out = 1234.0f;
			EXPECT_EQ((c.cosine ? k.cosF32 : k.sinF32)(&x, &out, 1), sigOk);
			EXPECT_EQ(bitsOf(out), bitsOf(static_cast<float>(c.expected)))
				<< k.name << (c.cosine ? " cos " : " sin ") << c.x << " gave " << out;
		}
		for (const ExactCase& c : doubleCases)
		{
			double out = 1234.0;
			EXPECT_EQ((c.cosine ? k.cosF64 : k.sinF64)(&c.x, &out, 1), sigOk);
			EXPECT_EQ(bitsOf(out), bitsOf(c.expected)) << k.name << (c.cosine ? " cos " : " sin ") << c.x << " gave " << out;
		}
	}
}

template <class T>
T fromBits(uint64_t b)
{
	T v;
	if constexpr (sizeof(T) == 4)
	{
		uint32_t b32 = static_cast<uint32_t>(b);
		std::memcpy(&v, &b32, 4);
	}
	else
		std::memcpy(&v, &b, 8);
	return v;
}

// Ordinary values, infinities and NaNs mixed, in a full block and in the tail group: infinities turn
// into NaN and give 19, NaNs come back quiet with their payload, ordinary values are unaffected.
template <class T>
void checkSpecialValues(const TrigKernels& k, sigStatus (*kernel)(const T*, T*, int), int blockLen)
{
	constexpr bool isFloat = sizeof(T) == 4;
	const T inf = std::numeric_limits<T>::infinity();
	const uint64_t quietBit = isFloat ? 0x00400000ull : 0x0008000000000000ull;
	const uint64_t signalingNan = isFloat ? 0x7FA00001ull : 0x7FF4000000000001ull;
	const uint64_t negativeQuietNan = isFloat ? 0xFFC12345ull : 0xFFF8000000012345ull;
	const int len = blockLen + 5;
	for (bool withInfinity : {true, false})
	{
		std::vector<T> src(len);
		for (int i = 0; i < len; ++i)
			src[i] = static_cast<T>(0.37 * (i + 1)) * (i % 3 == 0 ? T(1) : T(-3000));
		src[2] = fromBits<T>(signalingNan);
		src[blockLen + 3] = fromBits<T>(negativeQuietNan);
		if (withInfinity)
		{
			src[5] = inf;
			src[blockLen + 1] = -inf;
		}
		std::vector<T> dst(len);
		EXPECT_EQ(kernel(src.data(), dst.data(), len), withInfinity ? sigWarnInfiniteArgument : sigOk) << k.name;
		for (int i = 0; i < len; ++i)
		{
			T x = src[i];
			if (std::isinf(x))
				EXPECT_TRUE(std::isnan(dst[i])) << k.name << " at " << i;
			else if (std::isnan(x))
				EXPECT_EQ(bitsOf(dst[i]), bitsOf(x) | quietBit) << k.name << " at " << i;
			else
			{
				T single;
				kernel(&x, &single, 1);
				EXPECT_EQ(bitsOf(dst[i]), bitsOf(single)) << k.name << " at " << i;
			}
		}
	}
}

TEST(SigTrig, InfinitiesGiveNanAndStatus19WhileNansPassThrough)
{
	for (const TrigKernels& k : availableKernels())
	{
		checkSpecialValues<float>(k, k.sinF32, 32);
		checkSpecialValues<float>(k, k.cosF32, 32);
		checkSpecialValues<double>(k, k.sinF64, 8);
		checkSpecialValues<double>(k, k.cosF64, 8);
	}
}

TEST(SigTrig, LengthIsCheckedBeforePointersAndNothingIsWritten)
{
	for (const TrigKernels& k : availableKernels())
	{
		float srcF[2] = {1.0f, 2.0f}, dstF[2] = {-7.0f, -7.0f};
		double srcD[2] = {1.0, 2.0}, dstD[2] = {-7.0, -7.0};
		for (KernelF32 f : {k.sinF32, k.cosF32})
		{
			EXPECT_EQ(f(nullptr, nullptr, 0), sigErrBadLength) << k.name;
			EXPECT_EQ(f(srcF, dstF, -1), sigErrBadLength) << k.name;
			EXPECT_EQ(f(nullptr, dstF, 1), sigErrNullPointer) << k.name;
			EXPECT_EQ(f(srcF, nullptr, 1), sigErrNullPointer) << k.name;
			EXPECT_EQ(dstF[0], -7.0f);
		}
		for (KernelF64 f : {k.sinF64, k.cosF64})
		{
			EXPECT_EQ(f(nullptr, nullptr, 0), sigErrBadLength) << k.name;
			EXPECT_EQ(f(srcD, dstD, -1), sigErrBadLength) << k.name;
			EXPECT_EQ(f(nullptr, dstD, 1), sigErrNullPointer) << k.name;
			EXPECT_EQ(f(srcD, nullptr, 1), sigErrNullPointer) << k.name;
			EXPECT_EQ(dstD[0], -7.0);
		}
	}
}

// Two pages, the second inaccessible: an array ending at the boundary faults on any read past its end.
class GuardedPage
{
public:
	GuardedPage()
	{
		page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
		base_ = static_cast<char*>(mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
		if (base_ == MAP_FAILED)
			base_ = nullptr;
		else
			mprotect(base_ + page_, page_, PROT_NONE);
	}
	~GuardedPage()
	{
		if (base_)
			munmap(base_, 2 * page_);
	}
	template <class T>
	T* endingAtGuard(int count)
	{
		return reinterpret_cast<T*>(base_ + page_) - count;
	}
	bool ok() const { return base_ != nullptr; }

private:
	size_t page_ = 0;
	char* base_ = nullptr;
};

// Every length across a block and its tail group, out of place and in place: each element equals the
// element computed alone, nothing past src[len - 1] is read and nothing past dst[len - 1] is written.
template <class T>
void checkLengths(const TrigKernels& k, sigStatus (*kernel)(const T*, T*, int), int maxLen)
{
	GuardedPage srcPage, inPlacePage;
	ASSERT_TRUE(srcPage.ok() && inPlacePage.ok());
	const T values[] = {T(0.3), T(-1.7), T(2.5e4), T(-9.0e5), T(1e-3), T(6.0e15), T(-0.0), T(3.0)};
	for (int len = 1; len <= maxLen; ++len)
	{
		T* src = srcPage.endingAtGuard<T>(len);
		for (int i = 0; i < len; ++i)
			src[i] = values[(i * 5 + len) % 8];
		std::vector<T> dst(len + 8, T(-77));
		ASSERT_EQ(kernel(src, dst.data(), len), sigOk) << k.name << " len " << len;
		T* inPlace = inPlacePage.endingAtGuard<T>(len);
		std::memcpy(inPlace, src, len * sizeof(T));
		ASSERT_EQ(kernel(inPlace, inPlace, len), sigOk) << k.name << " len " << len;
		for (int i = 0; i < len; ++i)
		{
			T single;
			kernel(&src[i], &single, 1);
			EXPECT_EQ(bitsOf(dst[i]), bitsOf(single)) << k.name << " len " << len << " at " << i;
			EXPECT_EQ(bitsOf(inPlace[i]), bitsOf(single)) << k.name << " in place, len " << len << " at " << i;
		}
		for (int i = len; i < len + 8; ++i)
			EXPECT_EQ(dst[i], T(-77)) << k.name << " wrote past the end, len " << len;
	}
}

TEST(SigTrig, BlocksAndTailsTouchOnlyTheirElements)
{
	for (const TrigKernels& k : availableKernels())
	{
		checkLengths<float>(k, k.sinF32, 70);
		checkLengths<float>(k, k.cosF32, 70);
		checkLengths<double>(k, k.sinF64, 20);
		checkLengths<double>(k, k.cosF64, 20);
	}
}

uint16_t x87ControlWord()
{
	uint16_t cw;
	__asm__ volatile("fnstcw %0" : "=m"(cw));
	return cw;
}

void setX87ControlWord(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

TEST(SigTrig, CallerFloatingPointEnvironmentComesBackUnchanged)
{
	const uint32_t savedCsr = _mm_getcsr();
	const uint16_t savedCw = x87ControlWord();
	const float tinyF = std::numeric_limits<float>::denorm_min() * 3;
	const double tinyD = std::numeric_limits<double>::denorm_min() * 3;
	const float inF[] = {tinyF, std::numeric_limits<float>::infinity(), 1e30f, 1.0f};
	const double inD[] = {tinyD, -std::numeric_limits<double>::infinity(), 1e300, 1.0};

	std::vector<float> refF(4);
	std::vector<double> refD(4);
	_mm_setcsr(0x1F80);
	sigBuild0::sigSinF32(inF, refF.data(), 4);
	sigBuild0::sigSinF64(inD, refD.data(), 4);

	// flush-to-zero, denormals-are-zero and rounding toward zero, with an unmasked x87 invalid operation
	const uint32_t callerCsr = 0x1F80 | 0x8000 | 0x0040 | 0x6000;
	const uint16_t callerCw = static_cast<uint16_t>((savedCw & ~0x3F) | 0x3E);
	for (const TrigKernels& k : availableKernels())
	{
		float outF[4];
		double outD[4];
		setX87ControlWord(callerCw);
		_mm_setcsr(callerCsr);
		sigStatus stF = k.sinF32(inF, outF, 4);
		sigStatus stD = k.sinF64(inD, outD, 4);
		uint32_t csrAfter = _mm_getcsr();
		uint16_t cwAfter = x87ControlWord();
		_mm_setcsr(0x1F80);
		setX87ControlWord(savedCw);
		EXPECT_EQ(csrAfter, callerCsr) << k.name;
		EXPECT_EQ(cwAfter, callerCw) << k.name;
		EXPECT_EQ(stF, sigWarnInfiniteArgument);
		EXPECT_EQ(stD, sigWarnInfiniteArgument);
		EXPECT_EQ(bitsOf(outF[0]), bitsOf(tinyF)) << k.name << ": subnormal flushed";
		EXPECT_EQ(bitsOf(outD[0]), bitsOf(tinyD)) << k.name << ": subnormal flushed";
		for (int i : {0, 2, 3})
		{
			EXPECT_EQ(bitsOf(outF[i]), bitsOf(refF[i])) << k.name << " at " << i;
			EXPECT_EQ(bitsOf(outD[i]), bitsOf(refD[i])) << k.name << " at " << i;
		}

		// default settings: the invalid operation of the infinite argument leaves no flag behind
		_mm_setcsr(0x1F80);
		k.cosF32(inF, outF, 4);
		k.cosF64(inD, outD, 4);
		uint32_t defaultAfter = _mm_getcsr();
		EXPECT_EQ(defaultAfter & ~0x20u, 0x1F80u) << k.name << ": only inexact may be raised";
	}
	_mm_setcsr(savedCsr);
	setX87ControlWord(savedCw);
}

// The binary expansion of 2/pi from MPFR, '1'/'0' per fraction bit, most significant first.
std::string twoOverPiBits(int count)
{
	mpfr_t v;
	mpfr_init2(v, count + 64);
	mpfr_const_pi(v, MPFR_RNDN);
	mpfr_ui_div(v, 2, v, MPFR_RNDN);
	mpfr_exp_t exp;
	char* digits = mpfr_get_str(nullptr, &exp, 2, count + 32, v, MPFR_RNDZ);
	std::string bits(digits);
	mpfr_free_str(digits);
	mpfr_clear(v);
	EXPECT_EQ(exp, 0); // 0.101000101111...
	return bits.substr(0, count);
}

uint64_t windowWord(const std::string& bits, int firstBit, int width)
{
	uint64_t w = 0;
	for (int k = firstBit; k < firstBit + width; ++k)
		w = (w << 1) | (k >= 1 && bits[k - 1] == '1' ? 1 : 0);
	return w;
}

TEST(SigTrig, TwoOverPiWindowsHoldTheBitsOfEachExponent)
{
	const std::string bits = twoOverPiBits(1200);
	for (int e = 0; e < 256; ++e)
	{
		int last = e - 56;
		for (int i = 0; i < 3; ++i)
			ASSERT_EQ(sigTrigData::kWindowsF32[e].w[i], windowWord(bits, last - 95 + 32 * i, 32)) << "float window " << e;
	}
	for (int e = 0; e < 2048; ++e)
	{
		int last = e - 885;
		for (int i = 0; i < 3; ++i)
			ASSERT_EQ(sigTrigData::kWindowsF64[e].w[i], windowWord(bits, last - 191 + 64 * i, 64)) << "double window " << e;
	}
	EXPECT_EQ(sigTrigData::kWindowsF32[64].w[2], 162u);
	EXPECT_EQ(sigTrigData::kWindowsF32[56].w[2], 0u);
	EXPECT_EQ(sigTrigData::kWindowsF64[885].w[2], 0u);
}

// Nearest power of two to |c| with c's sign; 'threshold' is where the next power takes over (x 2^k).
double nearestPowerOfTwo(mpfr_t c, double threshold)
{
	double a = std::fabs(mpfr_get_d(c, MPFR_RNDN));
	double p = std::exp2(std::floor(std::log2(a)));
	if (a > threshold * p)
		p *= 2;
	return mpfr_sgn(c) < 0 ? -p : p;
}

TEST(SigTrig, AngleRowsSplitSineAndCosineAsStated)
{
	mpfr_t theta, s, c, rest;
	mpfr_inits2(300, theta, s, c, rest, static_cast<mpfr_ptr>(nullptr));
	for (int j = 0; j < 256; ++j)
	{
		const float* row = sigTrigData::kSineRowsF32[j]; // c_lo, s_hi, s_lo, c_hi
		if (j % 64 == 0)
		{
			const float sines[] = {0, 1, 0, -1}, cosines[] = {1, 0, -1, 0};
			EXPECT_EQ(row[1], sines[j / 64]);
			EXPECT_EQ(row[3], cosines[j / 64]);
			EXPECT_EQ(row[0], 0.0f);
			EXPECT_EQ(row[2], 0.0f);
			continue;
		}
		mpfr_const_pi(theta, MPFR_RNDN);
		mpfr_mul_si(theta, theta, 2 * j, MPFR_RNDN);
		mpfr_div_ui(theta, theta, 256, MPFR_RNDN);
		mpfr_sin_cos(s, c, theta, MPFR_RNDN);
		EXPECT_EQ(row[1], mpfr_get_flt(s, MPFR_RNDN)) << "float row " << j;
		mpfr_sub_d(rest, s, row[1], MPFR_RNDN);
		EXPECT_EQ(row[2], mpfr_get_flt(rest, MPFR_RNDN)) << "float row " << j;
		EXPECT_EQ(row[3], static_cast<float>(nearestPowerOfTwo(c, M_SQRT2))) << "float row " << j;
		mpfr_sub_d(rest, c, row[3], MPFR_RNDN);
		EXPECT_EQ(row[0], mpfr_get_flt(rest, MPFR_RNDN)) << "float row " << j;
	}
	for (int j = 0; j < 512; ++j)
	{
		const double* row = sigTrigData::kSineRowsF64[j]; // c_lo, c_hi, s_hi, s_lo
		if (j % 128 == 0)
		{
			const double sines[] = {0, 1, 0, -1}, cosines[] = {1, 0, -1, 0};
			EXPECT_EQ(row[2], sines[j / 128]);
			EXPECT_EQ(row[1], cosines[j / 128]);
			EXPECT_EQ(row[0], 0.0);
			EXPECT_EQ(row[3], 0.0);
			continue;
		}
		mpfr_const_pi(theta, MPFR_RNDN);
		mpfr_mul_si(theta, theta, j, MPFR_RNDN);
		mpfr_div_ui(theta, theta, 256, MPFR_RNDN);
		mpfr_sin_cos(s, c, theta, MPFR_RNDN);
		EXPECT_EQ(row[2], mpfr_get_d(s, MPFR_RNDN)) << "double row " << j;
		mpfr_t lo;
		mpfr_init2(lo, 24);
		mpfr_sub_d(rest, s, row[2], MPFR_RNDN);
		mpfr_set(lo, rest, MPFR_RNDN); // 24 significant bits
		EXPECT_EQ(row[3], mpfr_get_d(lo, MPFR_RNDN)) << "double row " << j;
		mpfr_clear(lo);
		EXPECT_EQ(row[1], nearestPowerOfTwo(c, 1.5)) << "double row " << j;
		mpfr_sub_d(rest, c, row[1], MPFR_RNDN);
		EXPECT_EQ(row[0], mpfr_get_d(rest, MPFR_RNDN)) << "double row " << j;
	}
	mpfr_clears(theta, s, c, rest, static_cast<mpfr_ptr>(nullptr));

	// the rows quoted as examples
	const float row1[] = {-0.00030118131f, 0.024541229f, -4.86716e-10f, 1.0f};
	for (int i = 0; i < 4; ++i)
		EXPECT_FLOAT_EQ(sigTrigData::kSineRowsF32[1][i], row1[i]);
	const double row127[] = {-0.0033534617142800737, 0.015625, 0.9999247018391445, 3.793108167266833e-17};
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(sigTrigData::kSineRowsF64[127][i], row127[i]);
}
} // namespace
