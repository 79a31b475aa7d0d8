// FFT codelets of every build: the small formulas against scalar evaluators, every slot against a
// plain DFT, round trips, and the same bits across builds, alignments, in place and scale 1.
#include "signal/primitives/fft/sigFftCodelets.h"
#include "signal/primitives/sigPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

bool cpuRunsBuild(int build)
{
	(void)sigInit();
	return build <= sigBuildIndex.load();
}

struct Tables
{
	int index;
	const FftCodeletF64* forwardF64;
	const FftCodeletF64* inverseF64;
	const FftCodeletF32* forwardF32;
	const FftCodeletF32* inverseF32;
};

#define SIG_TEST_TABLES(ns, i) \
	Tables { i, ns::fftCodeletsForwardF64, ns::fftCodeletsInverseF64, ns::fftCodeletsForwardF32, ns::fftCodeletsInverseF32 }

std::vector<Tables> runnableBuilds()
{
	std::vector<Tables> all = {SIG_TEST_TABLES(sigBuild0, 0), SIG_TEST_TABLES(sigBuild1, 1), SIG_TEST_TABLES(sigBuild2, 2),
	                           SIG_TEST_TABLES(sigBuild3, 3)};
	std::vector<Tables> runnable;
	for (const Tables& t : all)
		if (cpuRunsBuild(t.index))
			runnable.push_back(t);
	return runnable;
}

template <class T>
const auto* table(const Tables& t, bool inverse)
{
	if constexpr (sizeof(T) == sizeof(double))
		return inverse ? t.inverseF64 : t.forwardF64;
	else
		return inverse ? t.inverseF32 : t.forwardF32;
}

// One member of a table: its slot, its length in T values, and whether it is real or scaled.
struct Slot
{
	int slot;
	bool real, scaled;
	int values;
};

std::vector<Slot> allSlots()
{
	std::vector<Slot> slots;
	for (int k = 0; k <= 5; ++k)
	{
		slots.push_back({k, true, true, 1 << k});
		slots.push_back({6 + k, true, false, 1 << k});
	}
	for (int k = 1; k <= 7; ++k)
	{
		slots.push_back({11 + k, false, true, 1 << k});
		slots.push_back({18 + k, false, false, 1 << k});
	}
	return slots;
}

std::string describe(const Tables& t, const Slot& s, bool inverse, const char* type)
{
	return std::string(type) + " build " + std::to_string(t.index) + (inverse ? " inverse" : " forward") + " slot " +
	       std::to_string(s.slot);
}

template <class T>
void run(const Tables& t, const Slot& s, bool inverse, const T* src, T* dst, T scale)
{
	const auto& entry = table<T>(t, inverse)[s.slot];
	if (s.scaled)
		entry.scaled(src, dst, scale);
	else
		entry.unscaled(src, dst);
}

template <class T>
std::vector<T> randomValues(int n, unsigned seed)
{
	std::mt19937 rng(seed);
	std::uniform_real_distribution<double> dist(-1.0, 1.0);
	std::vector<T> v(n);
	for (T& x : v)
		x = T(dist(rng));
	return v;
}

template <class T>
bool sameBits(const T* a, const T* b, int n)
{
	return std::memcmp(a, b, sizeof(T) * n) == 0;
}

// ---------------------------------------------------------------------------------------------
// Plain DFTs in long double: the real contract (to and from the packed spectrum) and the complex.

using Cl = std::complex<long double>;
const long double kPi = 3.141592653589793238462643383279502884L;

template <class T>
std::vector<long double> realForwardDft(const std::vector<T>& x)
{
	const int n = int(x.size());
	if (n == 1)
		return {x[0]};
	std::vector<Cl> X(n / 2 + 1);
	for (int k = 0; k <= n / 2; ++k)
		for (int j = 0; j < n; ++j)
			X[k] += (long double)x[j] * std::polar(1.0L, -2 * kPi * j * k / n);
	std::vector<long double> packed(n);
	packed[0] = X[0].real();
	packed[1] = X[n / 2].real();
	for (int k = 1; k < n / 2; ++k)
	{
		packed[2 * k] = X[k].real();
		packed[2 * k + 1] = X[k].imag();
	}
	return packed;
}

template <class T>
std::vector<long double> realInverseDft(const std::vector<T>& p)
{
	const int n = int(p.size());
	if (n == 1)
		return {p[0]};
	std::vector<long double> x(n);
	for (int j = 0; j < n; ++j)
	{
		long double v = (long double)p[0] + ((j % 2) ? -1 : 1) * (long double)p[1];
		for (int k = 1; k < n / 2; ++k)
			v += 2 * (p[2 * k] * std::cos(2 * kPi * j * k / n) - p[2 * k + 1] * std::sin(2 * kPi * j * k / n));
		x[j] = v;
	}
	return x;
}

template <class T>
std::vector<long double> complexDft(const std::vector<T>& z, bool inverse)
{
	const int m = int(z.size()) / 2;
	std::vector<long double> out(2 * m);
	for (int k = 0; k < m; ++k)
	{
		Cl sum = 0;
		for (int j = 0; j < m; ++j)
			sum += Cl(z[2 * j], z[2 * j + 1]) * std::polar(1.0L, (inverse ? 2 : -2) * kPi * j * k / m);
		out[2 * k] = sum.real();
		out[2 * k + 1] = sum.imag();
	}
	return out;
}

template <class T>
void expectNear(const std::vector<T>& got, const std::vector<long double>& want, long double bound, const std::string& what)
{
	for (size_t i = 0; i < want.size(); ++i)
		ASSERT_LE(std::fabs((long double)got[i] - want[i]), bound) << what << " value " << i;
}

// Error bound for a transform of n values of magnitude at most 1: a few roundings per stage.
template <class T>
long double dftBound(int n)
{
	return 4.0L * std::numeric_limits<T>::epsilon() * (std::log2(n) + 1) * n;
}

// ---------------------------------------------------------------------------------------------
// Scalar evaluators of the formulas the members are specified by, in the precision T.

template <class T>
std::vector<T> modelForward8(const std::vector<T>& x, T c)
{
	T a0 = x[0] + x[4], b0 = x[0] - x[4], a1 = x[1] + x[5], b1 = x[1] - x[5];
	T a2 = x[2] + x[6], b2 = x[2] - x[6], a3 = x[3] + x[7], b3 = x[3] - x[7];
	T t = (b1 - b3) * c;
	T u = -(b1 + b3) * c;
	return {(a0 + a2) + (a1 + a3), (a0 + a2) - (a1 + a3), b0 + t, u - b2, a0 - a2, a3 - a1, b0 - t, b2 + u};
}

template <class T>
std::vector<T> modelInverse8(const std::vector<T>& in, T root2)
{
	T X0 = in[0], X4 = in[1], R1 = in[2], I1 = in[3], R2 = in[4], I2 = in[5], R3 = in[6], I3 = in[7];
	T h = X0 + X4, g = X0 - X4;
	T m = root2 * (R1 - R3 - (I1 + I3));
	T f = -root2 * (R1 - R3 + (I1 + I3));
	std::vector<T> x(8);
	x[0] = h + 2 * R2 + 2 * (R1 + R3);
	x[4] = h + 2 * R2 - 2 * (R1 + R3);
	x[2] = h - 2 * R2 - 2 * (I1 - I3);
	x[6] = h - 2 * R2 + 2 * (I1 - I3);
	x[1] = g - 2 * I2 + m;
	x[5] = g - 2 * I2 - m;
	x[3] = g + 2 * I2 + f;
	x[7] = g + 2 * I2 - f;
	return x;
}

template <class T>
std::vector<T> modelComplex4(const std::vector<T>& z, bool inverse)
{
	const T ar = z[0], ai = z[1], br = z[2], bi = z[3], cr = z[4], ci = z[5], dr = z[6], di = z[7];
	const T sr = ar + cr, si = ai + ci, tr = ar - cr, ti = ai - ci, ur = br + dr, ui = bi + di, vr = br - dr, vi = bi - di;
	// t − i·v forward, t + i·v inverse, and the other way round for Z3.
	const T sign = inverse ? -1 : 1;
	std::vector<T> out = {sr + ur, si + ui, 0, 0, sr - ur, si - ui, 0, 0};
	out[2] = sign > 0 ? tr + vi : tr - vi;
	out[3] = sign > 0 ? ti - vr : ti + vr;
	out[6] = sign > 0 ? tr - vi : tr + vi;
	out[7] = sign > 0 ? ti + vr : ti - vr;
	return out;
}

class sigFftCodeletsTest : public ::testing::Test
{
protected:
	void TearDown() override { (void)sigInit(); }
	std::vector<Tables> builds = runnableBuilds();
};

// ---------------------------------------------------------------------------------------------

TEST_F(sigFftCodeletsTest, OrdersZeroToTwoGiveTheirExactFormulas)
{
	for (const Tables& t : builds)
	{
		auto check = [&](auto zero) {
			using T = decltype(zero);
			// Order 0: the unscaled members copy bits (a NaN keeps its payload, −0 stays −0).
			const T specials[] = {-T(0), std::numeric_limits<T>::quiet_NaN(), T(3.5)};
			for (bool inverse : {false, true})
				for (T v : specials)
				{
					T out = 7;
					table<T>(t, inverse)[6].unscaled(&v, &out);
					EXPECT_TRUE(sameBits(&v, &out, 1));
					table<T>(t, inverse)[0].scaled(&v, &out, T(0.25));
					T want = v * T(0.25);
					EXPECT_TRUE(std::isnan(v) ? std::isnan(out) : sameBits(&want, &out, 1));
				}
			// Order 1: [x0 + x1, x0 − x1] both ways, scaled after the butterfly.
			const T two[2] = {3, 5};
			for (bool inverse : {false, true})
			{
				T out[2];
				table<T>(t, inverse)[7].unscaled(two, out);
				EXPECT_EQ(out[0], 8);
				EXPECT_EQ(out[1], -2);
				table<T>(t, inverse)[1].scaled(two, out, T(0.5));
				EXPECT_EQ(out[0], 4);
				EXPECT_EQ(out[1], -1);
			}
			// Order 2.
			const T x[4] = {1, 20, 300, 4000};
			T out[4];
			table<T>(t, false)[8].unscaled(x, out);
			EXPECT_EQ(out[0], 1 + 20 + 300 + 4000);
			EXPECT_EQ(out[1], 1 - 20 + 300 - 4000);
			EXPECT_EQ(out[2], 1 - 300);
			EXPECT_EQ(out[3], 4000 - 20);
			const T X0 = 1, X2 = 20, R1 = 300, I1 = 4000;
			const T spectrum[4] = {X0, X2, R1, I1};
			table<T>(t, true)[8].unscaled(spectrum, out);
			EXPECT_EQ(out[0], X0 + X2 + 2 * R1);
			EXPECT_EQ(out[1], X0 - X2 - 2 * I1);
			EXPECT_EQ(out[2], X0 + X2 - 2 * R1);
			EXPECT_EQ(out[3], X0 - X2 + 2 * I1);
			// Complex 1 and 2 points.
			const T z[4] = {1, 2, 30, 40};
			T zo[4];
			table<T>(t, false)[19].unscaled(z, zo);
			EXPECT_TRUE(sameBits(z, zo, 2));
			table<T>(t, true)[20].unscaled(z, zo);
			EXPECT_EQ(zo[0], 31);
			EXPECT_EQ(zo[1], 42);
			EXPECT_EQ(zo[2], -29);
			EXPECT_EQ(zo[3], -38);
		};
		SCOPED_TRACE("build " + std::to_string(t.index));
		check(0.0);
		check(0.0f);
	}
}

TEST_F(sigFftCodeletsTest, SelfInverseSlotsHoldOneRoutineInBothTables)
{
	for (const Tables& t : builds)
		for (int slot = 0; slot < kFftCodeletSlots; ++slot)
		{
			const bool shared = slot == 0 || slot == 1 || slot == 6 || slot == 7 || slot == 12 || slot == 13 || slot == 19 || slot == 20;
			const bool scaled = slot < 6 || (slot >= 12 && slot < 19);
			const void* f64 = scaled ? (void*)t.forwardF64[slot].scaled : (void*)t.forwardF64[slot].unscaled;
			const void* i64 = scaled ? (void*)t.inverseF64[slot].scaled : (void*)t.inverseF64[slot].unscaled;
			const void* f32 = scaled ? (void*)t.forwardF32[slot].scaled : (void*)t.forwardF32[slot].unscaled;
			const void* i32 = scaled ? (void*)t.inverseF32[slot].scaled : (void*)t.inverseF32[slot].unscaled;
			EXPECT_EQ(f64 == i64, shared) << "slot " << slot;
			EXPECT_EQ(f32 == i32, shared) << "slot " << slot;
		}
}

// The 8-point members are given at full depth, and every float real member or complex member of
// up to 4 points is its double twin evaluated in float with float constants.
TEST_F(sigFftCodeletsTest, SmallMembersEqualTheirScalarFormulasBitForBit)
{
	for (const Tables& t : builds)
		for (unsigned seed = 1; seed <= 20; ++seed)
		{
			auto check = [&](auto zero, auto c, auto root2) {
				using T = decltype(zero);
				const std::vector<T> x = randomValues<T>(8, seed);
				std::vector<T> out(8);
				table<T>(t, false)[9].unscaled(x.data(), out.data());
				EXPECT_EQ(out, modelForward8<T>(x, c)) << "forward 8, build " << t.index;
				table<T>(t, true)[9].unscaled(x.data(), out.data());
				EXPECT_EQ(out, modelInverse8<T>(x, root2)) << "inverse 8, build " << t.index;
				// Forward 8 with the scale on the first-stage sums and differences.
				const T third = T(1) / T(3);
				table<T>(t, false)[3].scaled(x.data(), out.data(), third);
				std::vector<T> a(4), b(4);
				for (int n = 0; n < 4; ++n)
				{
					a[n] = (x[n] + x[n + 4]) * third;
					b[n] = (x[n] - x[n + 4]) * third;
				}
				T t1 = (b[1] - b[3]) * c, u = -(b[1] + b[3]) * c;
				std::vector<T> want = {(a[0] + a[2]) + (a[1] + a[3]), (a[0] + a[2]) - (a[1] + a[3]), b[0] + t1, u - b[2],
				                       a[0] - a[2], a[3] - a[1], b[0] - t1, b[2] + u};
				EXPECT_EQ(out, want) << "forward scaled 8, build " << t.index;
				// Complex 4 points, unscaled and scaled on the outputs.
				for (bool inverse : {false, true})
				{
					std::vector<T> want4 = modelComplex4<T>(x, inverse);
					table<T>(t, inverse)[21].unscaled(x.data(), out.data());
					EXPECT_EQ(out, want4) << "complex 4, build " << t.index;
					table<T>(t, inverse)[14].scaled(x.data(), out.data(), T(1) / T(3));
					for (T& v : want4)
						v = v * (T(1) / T(3));
					EXPECT_EQ(out, want4) << "complex scaled 4, build " << t.index;
				}
			};
			check(0.0, 0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bcdp+0);
			check(0.0f, 0.70710677f, 1.4142135f);
		}
}

template <class T>
void checkEverySlotAgainstDft(const Tables& t)
{
	const T scale = T(1) / T(3);
	for (const Slot& s : allSlots())
		for (bool inverse : {false, true})
		{
			const std::string what = describe(t, s, inverse, sizeof(T) == 4 ? "float" : "double");
			const std::vector<T> x = randomValues<T>(s.values, unsigned(s.slot * 2 + inverse));
			std::vector<T> out(s.values);
			run<T>(t, s, inverse, x.data(), out.data(), scale);
			std::vector<long double> want = s.real ? (inverse ? realInverseDft(x) : realForwardDft(x)) : complexDft(x, inverse);
			if (s.scaled)
				for (long double& v : want)
					v *= (long double)scale;
			expectNear(out, want, dftBound<T>(s.values) * (s.real && inverse ? 2 : 1), what);
		}
}

TEST_F(sigFftCodeletsTest, EverySlotComputesItsTransformAgainstAPlainDft)
{
	for (const Tables& t : builds)
	{
		checkEverySlotAgainstDft<double>(t);
		checkEverySlotAgainstDft<float>(t);
	}
}

template <class T>
void checkRoundTripsAndImpulses(const Tables& t)
{
	for (int k = 1; k <= 5; ++k)
	{
		const int n = 1 << k;
		const std::vector<T> x = randomValues<T>(n, unsigned(40 + k));
		std::vector<T> spectrum(n), back(n);
		table<T>(t, false)[6 + k].unscaled(x.data(), spectrum.data());
		table<T>(t, true)[6 + k].unscaled(spectrum.data(), back.data());
		const long double bound = dftBound<T>(n) * 2;
		for (int i = 0; i < n; ++i)
			EXPECT_NEAR(back[i], n * x[i], bound) << "unscaled round trip n " << n << " build " << t.index;
		// Scaled by 1/N one way only returns the input.
		table<T>(t, false)[k].scaled(x.data(), spectrum.data(), T(1) / T(n));
		table<T>(t, true)[6 + k].unscaled(spectrum.data(), back.data());
		for (int i = 0; i < n; ++i)
			EXPECT_NEAR(back[i], x[i], bound) << "scaled round trip n " << n << " build " << t.index;
		// An impulse gives every bin 1: packed [1, 1, 1, 0, 1, 0, ...]; a constant c gives N·c at bin 0.
		std::vector<T> impulse(n, T(0)), constant(n, T(0.5));
		impulse[0] = 1;
		table<T>(t, false)[6 + k].unscaled(impulse.data(), spectrum.data());
		for (int i = 0; i < n; ++i)
			EXPECT_EQ(spectrum[i], (i < 2 || i % 2 == 0) ? 1 : 0) << "impulse n " << n;
		table<T>(t, false)[6 + k].unscaled(constant.data(), spectrum.data());
		EXPECT_EQ(spectrum[0], T(0.5) * n);
		for (int i = 1; i < n; ++i)
			EXPECT_NEAR(spectrum[i], 0, bound) << "constant n " << n;
	}
	// A complex impulse at z_1 gives e^{∓2πik/M}.
	for (int k = 1; k <= 7; ++k)
	{
		const int m = 1 << (k - 1);
		if (m < 2)
			continue;
		std::vector<T> z(2 * m, T(0)), out(2 * m);
		z[2] = 1;
		for (bool inverse : {false, true})
		{
			table<T>(t, inverse)[18 + k].unscaled(z.data(), out.data());
			for (int i = 0; i < m; ++i)
			{
				const long double angle = (inverse ? 2 : -2) * kPi * i / m;
				EXPECT_NEAR(out[2 * i], std::cos(angle), 2 * std::numeric_limits<T>::epsilon()) << "M " << m;
				EXPECT_NEAR(out[2 * i + 1], std::sin(angle), 2 * std::numeric_limits<T>::epsilon()) << "M " << m;
			}
		}
	}
}

TEST_F(sigFftCodeletsTest, RoundTripsImpulsesAndConstants)
{
	for (const Tables& t : builds)
	{
		checkRoundTripsAndImpulses<double>(t);
		checkRoundTripsAndImpulses<float>(t);
	}
}

// Every member gives the same bits in every build, with both pointers on a 32-byte boundary, with
// either or both 8 or 16 bytes off it, and in place; a scaled member at scale 1 gives the bits of
// the unscaled one; nothing outside the N values of dst is written.
template <class T>
void checkSameBitsEverywhere(const std::vector<Tables>& builds)
{
	constexpr int kGuard = 16;
	for (const Slot& s : allSlots())
		for (bool inverse : {false, true})
		{
			const int n = s.values;
			const std::vector<T> x = randomValues<T>(n, unsigned(100 + s.slot + 50 * inverse));
			std::vector<T> reference;
			for (const Tables& t : builds)
			{
				const std::string what = describe(t, s, inverse, sizeof(T) == 4 ? "float" : "double");
				alignas(64) static T srcBuf[128 + 2 * kGuard], dstBuf[128 + 2 * kGuard];
				for (int srcOff : {0, 8, 16})
					for (int dstOff : {0, 8, 16, -1})
					{
						const int srcAt = kGuard + srcOff / int(sizeof(T));
						T* src = srcBuf + srcAt;
						std::fill(std::begin(srcBuf), std::end(srcBuf), T(-9));
						std::copy(x.begin(), x.end(), src);
						T* dst;
						if (dstOff < 0)
							dst = src;  // in place
						else
						{
							std::fill(std::begin(dstBuf), std::end(dstBuf), T(-7));
							dst = dstBuf + kGuard + dstOff / int(sizeof(T));
						}
						run<T>(t, s, inverse, src, dst, T(1));
						std::vector<T> got(dst, dst + n);
						if (reference.empty())
							reference = got;
						EXPECT_TRUE(sameBits(got.data(), reference.data(), n)) << what << " offsets " << srcOff << "/" << dstOff;
						if (dstOff >= 0)
						{
							for (T* p = dstBuf; p < dst; ++p)
								ASSERT_EQ(*p, T(-7)) << what << " wrote before dst";
							for (T* p = dst + n; p < std::end(dstBuf); ++p)
								ASSERT_EQ(*p, T(-7)) << what << " wrote behind dst";
							EXPECT_TRUE(sameBits(src, x.data(), n)) << what << " changed src";
						}
						if (s.scaled)
						{
							// The unscaled twin is 6 slots (real) or 7 slots (complex) on.
							const Slot twin{s.slot + (s.real ? 6 : 7), s.real, false, n};
							std::vector<T> plain(n);
							run<T>(t, twin, inverse, x.data(), plain.data(), T(1));
							EXPECT_TRUE(sameBits(plain.data(), reference.data(), n)) << what << " scale 1 against unscaled";
						}
					}
			}
		}
}

TEST_F(sigFftCodeletsTest, SameBitsInEveryBuildAlignmentAndInPlace)
{
	checkSameBitsEverywhere<double>(builds);
	checkSameBitsEverywhere<float>(builds);
}

}  // namespace
