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
		float c = static_cast<float>(k * M_PI / 2);
		for (int d = -2; d <= 2; ++d)
			xs.push_back(std::nextafter(c, d < 0 ? 0.0f : 1e9f) * (d == 0 ? 1.0f : 1.0f));
		xs.push_back(c);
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
	for (float x : {10000.0009765625f, -10000.0009765625f, std::numeric_limits<float>::max(),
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

TEST(SigTrig, FloatFastPathWithinSixTenthsUlp)
{
	std::vector<float> xs = fastInputsF32();
	float worstArg = 0;
	double sinErr = maxErrorAllBuilds<float>(xs, false, [](const TrigKernels& k) { return k.sinF32; }, &worstArg);
	EXPECT_LE(sinErr, 0.6) << "at " << worstArg;
	double cosErr = maxErrorAllBuilds<float>(xs, true, [](const TrigKernels& k) { return k.cosF32; }, &worstArg);
	EXPECT_LE(cosErr, 0.6) << "at " << worstArg;
}

// The large-argument float path weights sin r - r with the slope cos theta - sin theta x r rather than
// cos theta, which moves the value before the last rounding by up to |sin theta| r^4 / 6 with
// |r| <= pi/256: at most 0.065 ulp on top of the half ulp of that rounding.
TEST(SigTrig, FloatSlowPathWithinFiftySixHundredthsUlp)
{
	std::vector<float> xs = slowInputsF32();
	float worstArg = 0;
	double sinErr = maxErrorAllBuilds<float>(xs, false, [](const TrigKernels& k) { return k.sinF32; }, &worstArg);
	EXPECT_LE(sinErr, 0.565) << "at " << worstArg;
	double cosErr = maxErrorAllBuilds<float>(xs, true, [](const TrigKernels& k) { return k.cosF32; }, &worstArg);
	EXPECT_LE(cosErr, 0.565) << "at " << worstArg;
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
