// Complex FFT passes of every build against the scalar pass-by-pass model, against each other
// (in place, out of place, misaligned), round trips, conjugate symmetry and numpy's FFT.
#include "signal/primitives/fft/sigFftPasses.h"
#include "signal/primitives/fft/sigFftReal.h"
#include "signal/primitives/fft/tests/sigFftPassModel.h"
#include "signal/primitives/vector/sigBitReverse.h"
#include "signal/primitives/vector/tests/sigBuildsForTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>

using namespace fftPassReference;

namespace
{

// Whether this processor can execute a build: the selected build is the highest it runs.
bool sigTestCpuRunsBuild(int build)
{
	(void)sigInit();
	return build <= sigBuildIndex.load();
}

template <class T>
struct Kernels
{
	using Passes = void (*)(const T*, T*, int64_t, const T*, const int32_t*, T*);
	using BitRev = void (*)(T*, int64_t, const T*, T*, int32_t);
	Passes fwd, inv;
	BitRev fwdBitRev, invBitRev;
};

struct Build
{
	int index;
	bool supported;
	Kernels<float> f32;
	Kernels<double> f64;
};

#define SIG_TEST_BUILD(ns, i, ok)                                                                                  \
	Build                                                                                                          \
	{                                                                                                              \
		i, ok, {ns::sigFftFwdPassesF32, ns::sigFftInvPassesF32, ns::sigFftFwdBitRevInPlaceF32,                     \
		        ns::sigFftInvBitRevInPlaceF32},                                                                     \
		    {ns::sigFftFwdPassesF64, ns::sigFftInvPassesF64, ns::sigFftFwdBitRevInPlaceF64,                        \
		     ns::sigFftInvBitRevInPlaceF64},                                                                        \
	}

const std::vector<Build>& builds()
{
	static const std::vector<Build> all = {
	    SIG_TEST_BUILD(sigBuild0, 0, sigTestCpuRunsBuild(0)),
	    SIG_TEST_BUILD(sigBuild1, 1, sigTestCpuRunsBuild(1)),
	    SIG_TEST_BUILD(sigBuild2, 2, sigTestCpuRunsBuild(2)),
	    SIG_TEST_BUILD(sigBuild3, 3, sigTestCpuRunsBuild(3)),
	};
	return all;
}

template <class T>
const Kernels<T>& kernels(const Build& b)
{
	if constexpr (sizeof(T) == 4)
		return b.f32;
	else
		return b.f64;
}

template <class T>
std::vector<Cpx<T>> randomSignal(int64_t n, unsigned seed)
{
	std::mt19937 rng(seed);
	std::uniform_real_distribution<T> dist(-1, 1);
	std::vector<Cpx<T>> x(n);
	for (auto& v : x)
		v = {dist(rng), dist(rng)};
	return x;
}

// Position of the first element whose bits differ (NaNs of any payload count as equal), or -1.
template <class T>
int64_t firstDifference(const T* a, const T* b, int64_t count)
{
	for (int64_t i = 0; i < count; ++i)
	{
		if (std::isnan(a[i]) && std::isnan(b[i]))
			continue;
		if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0)
			return i;
	}
	return -1;
}

template <class T>
::testing::AssertionResult sameBits(const T* actual, const T* expected, int64_t count)
{
	const int64_t i = firstDifference(actual, expected, count);
	if (i < 0)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "element " << i << " of " << count << ": " << actual[i] << " instead of "
	                                     << expected[i];
}

template <class T>
const T* flat(const std::vector<Cpx<T>>& v)
{
	return &v[0].re;
}

// The order table and a 64-byte aligned pass twiddle table of one size, both from the library's
// plan builders: the twiddles come from the constant quarter-wave table up to 2^9 points and from one
// built for twice the length above.
template <class T>
struct Tables
{
	explicit Tables(int m) : twiddles(2 << m), order((size_t(1) << m) / 4 + 16)
	{
		sigBuild0::sigBuildOrderTable(m, order.data());
		const T* S;
		int t = 10;
		if constexpr (sizeof(T) == 8)
			S = sigBuild0::fftSineTable1024F64();
		else
			S = sigBuild0::fftSineTable1024F32();
		if (m >= 10)
		{
			t = m + 1;
			sine.assign((size_t(1) << m) / 2 + 64, T(0));
			T* at = reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(sine.data()) + 63) / 64 * 64);
			if constexpr (sizeof(T) == 8)
				sigBuild0::fftBuildSineTableF64(t, at);
			else
				sigBuild0::fftBuildSineTableF32(t, at);
			S = at;
		}
		if constexpr (sizeof(T) == 8)
			sigBuild0::fftBuildRadixTwiddlesF64(m, S, t, twiddles.data());
		else
			sigBuild0::fftBuildRadixTwiddlesF32(m, S, t, twiddles.data());
	}
	Buffer<T> twiddles;
	std::vector<int32_t> order;
	std::vector<T> sine;
};

// The natural-order kernels of every build equal the model bit for bit, out of place into an aligned
// destination (no buffer), in place, and from and into arrays off a 32-byte boundary; nothing outside
// the arrays is written.
template <class T>
void checkPassesAgainstModel(int mFirst, int mLast)
{
	for (int m = mFirst; m <= mLast; ++m)
	{
		SCOPED_TRACE("n = 2^" + std::to_string(m));
		const int64_t n = int64_t(1) << m;
		const Tables<T> tables(m);
		std::vector<Cpx<T>> x = randomSignal<T>(n, 1000 + m);
		if (m % 3 == 0)
			x[n / 3].im = std::numeric_limits<T>::infinity();
		for (bool inv : {false, true})
		{
			SCOPED_TRACE(inv ? "inverse" : "forward");
			const std::vector<Cpx<T>> expected = evaluate(x.data(), m, tables.twiddles.data(), inv);
			for (const Build& build : builds())
			{
				if (!build.supported)
					continue;
				SCOPED_TRACE("build " + std::to_string(build.index));
				const auto run = inv ? kernels<T>(build).inv : kernels<T>(build).fwd;
				Buffer<T> src(2 * n), dst(2 * n), buffer(2 * n), inPlace(2 * n);
				Buffer<T> shiftedSrc(2 * n, sizeof(T)), shiftedDst(2 * n, 8);
				std::memcpy(src.data(), x.data(), sizeof(T) * 2 * n);
				std::memcpy(inPlace.data(), x.data(), sizeof(T) * 2 * n);
				std::memcpy(shiftedSrc.data(), x.data(), sizeof(T) * 2 * n);

				run(src.data(), dst.data(), n, tables.twiddles.data(), tables.order.data(), nullptr);
				EXPECT_TRUE(sameBits(dst.data(), flat(expected), 2 * n));
				EXPECT_TRUE(sameBits(src.data(), flat(x), 2 * n)) << "source changed";

				run(inPlace.data(), inPlace.data(), n, tables.twiddles.data(), tables.order.data(), buffer.data());
				EXPECT_TRUE(sameBits(inPlace.data(), flat(expected), 2 * n));

				run(shiftedSrc.data(), shiftedDst.data(), n, tables.twiddles.data(), tables.order.data(),
				    buffer.data());
				EXPECT_TRUE(sameBits(shiftedDst.data(), flat(expected), 2 * n));

				for (const Buffer<T>* b : {&dst, &inPlace, &shiftedDst, &buffer})
					EXPECT_TRUE(b->guardsIntact()) << "write outside the array";
			}
		}
	}
}

TEST(FftPassesF32, EveryBuildMatchesThePassModelBitForBit) { checkPassesAgainstModel<float>(6, 18); }

TEST(FftPassesF64, EveryBuildMatchesThePassModelBitForBit) { checkPassesAgainstModel<double>(4, 17); }

// The layout of split blocks of B positions (B reals, then B imaginaries) of an interleaved array.
template <class T>
std::vector<T> toSplitBlocks(const std::vector<Cpx<T>>& v, int64_t block)
{
	std::vector<T> out(2 * v.size());
	for (size_t i = 0; i < v.size(); ++i)
	{
		const size_t base = 2 * (i / block) * block, lane = i % block;
		out[base + lane] = v[i].re;
		out[base + block + lane] = v[i].im;
	}
	return out;
}

template <class T>
std::vector<Cpx<T>> bitReversed(const std::vector<Cpx<T>>& x, int m)
{
	std::vector<Cpx<T>> out(x.size());
	for (size_t p = 0; p < x.size(); ++p)
		out[p] = x[rev(int64_t(p), m)];
	return out;
}

// The in-place kernels on bit-reversed input give the model's transform of the natural input, in
// both output forms, at every misalignment, and leave the buffer alone when the data is aligned.
template <class T>
void checkBitRevAgainstModel(int mFirst, int mLast, std::initializer_list<size_t> offsets)
{
	const int64_t block = sizeof(T) == 4 ? 8 : 4;
	for (int m = mFirst; m <= mLast; ++m)
	{
		SCOPED_TRACE("n = 2^" + std::to_string(m));
		const int64_t n = int64_t(1) << m;
		const Tables<T> tables(m);
		std::vector<Cpx<T>> x = randomSignal<T>(n, 2000 + m);
		if (m % 2 == 0)
			x[5].re = -std::numeric_limits<T>::infinity();
		const std::vector<Cpx<T>> input = bitReversed(x, m);
		for (bool inv : {false, true})
		{
			SCOPED_TRACE(inv ? "inverse" : "forward");
			const std::vector<Cpx<T>> expected = evaluate(x.data(), m, tables.twiddles.data(), inv);
			const std::vector<T> expectedSplit = toSplitBlocks(expected, block);
			for (const Build& build : builds())
			{
				if (!build.supported)
					continue;
				SCOPED_TRACE("build " + std::to_string(build.index));
				const auto run = inv ? kernels<T>(build).invBitRev : kernels<T>(build).fwdBitRev;
				std::vector<std::pair<size_t, int32_t>> runs = {{0, 2}, {0, -1}};
				for (size_t offset : offsets)
					for (int32_t outForm : {1, 0})
						runs.emplace_back(offset, outForm);
				for (const auto& [offset, outForm] : runs)
				{
					SCOPED_TRACE("offset " + std::to_string(offset) + ", form " + std::to_string(outForm));
					Buffer<T> data(2 * n, offset), buffer(2 * n);
					std::memcpy(data.data(), input.data(), sizeof(T) * 2 * n);
					run(data.data(), n, tables.twiddles.data(), buffer.data(), outForm);
					EXPECT_TRUE(sameBits(data.data(), outForm == 1 ? flat(expected) : expectedSplit.data(), 2 * n));
					EXPECT_TRUE(data.guardsIntact() && buffer.guardsIntact()) << "write outside the arrays";
					if (offset == 0)
					{
						std::vector<unsigned char> untouched(sizeof(T) * 2 * n, Buffer<T>::kFill);
						EXPECT_EQ(std::memcmp(buffer.data(), untouched.data(), untouched.size()), 0)
						    << "buffer written although the data was aligned";
					}
				}
			}
		}
	}
}

TEST(FftBitRevInPlaceF32, EveryBuildMatchesThePassModelInBothFormsAtAnyAlignment)
{
	checkBitRevAgainstModel<float>(12, 18, {0, 4, 8, 12, 16});
}

TEST(FftBitRevInPlaceF64, EveryBuildMatchesThePassModelInBothFormsAtAnyAlignment)
{
	checkBitRevAgainstModel<double>(11, 17, {0, 8, 16, 24});
}

template <class T>
double relativeError(const std::vector<Cpx<T>>& actual, const std::vector<std::complex<double>>& expected)
{
	double err = 0, norm = 0;
	for (size_t i = 0; i < actual.size(); ++i)
	{
		err += std::norm(std::complex<double>(actual[i].re, actual[i].im) - expected[i]);
		norm += std::norm(expected[i]);
	}
	return std::sqrt(err / norm);
}

// Inverse after forward returns n·x, for both kernel families of both precisions.
template <class T>
void checkRoundTrip(int m, bool bitRevKernels, double tolerance)
{
	SCOPED_TRACE("n = 2^" + std::to_string(m) + (bitRevKernels ? " bit-reversed" : ""));
	const int64_t n = int64_t(1) << m;
	const Tables<T> tables(m);
	const std::vector<Cpx<T>> x = randomSignal<T>(n, 3000 + m);
	std::vector<std::complex<double>> scaled(n);
	for (int64_t i = 0; i < n; ++i)
		scaled[i] = {double(x[i].re) * double(n), double(x[i].im) * double(n)};
	for (const Build& build : builds())
	{
		if (!build.supported)
			continue;
		SCOPED_TRACE("build " + std::to_string(build.index));
		const Kernels<T>& k = kernels<T>(build);
		Buffer<T> buffer(2 * n);
		std::vector<Cpx<T>> y;
		if (!bitRevKernels)
		{
			y = x;
			T* d = &y[0].re;
			k.fwd(d, d, n, tables.twiddles.data(), tables.order.data(), buffer.data());
			k.inv(d, d, n, tables.twiddles.data(), tables.order.data(), buffer.data());
		}
		else
		{
			y = bitReversed(x, m);
			k.fwdBitRev(&y[0].re, n, tables.twiddles.data(), buffer.data(), 1);
			y = bitReversed(y, m);
			k.invBitRev(&y[0].re, n, tables.twiddles.data(), buffer.data(), 1);
		}
		EXPECT_LT(relativeError(y, scaled), tolerance);
	}
}

TEST(FftPasses, InverseAfterForwardGivesNTimesTheInput)
{
	for (int m : {6, 7, 10, 13, 18})
		checkRoundTrip<float>(m, false, 1e-7 * m);
	for (int m : {12, 15})
		checkRoundTrip<float>(m, true, 1e-7 * m);
	for (int m : {4, 5, 9, 11, 14, 17})
		checkRoundTrip<double>(m, false, 3e-16 * m);
	for (int m : {11, 13})
		checkRoundTrip<double>(m, true, 3e-16 * m);
}

// inverse(conj x) = conj(forward x) bit for bit, apart from the sign of zero results.
template <class T>
void checkConjugateSymmetry(int m, bool bitRevKernels, std::vector<Cpx<T>> x)
{
	SCOPED_TRACE("n = 2^" + std::to_string(m) + (bitRevKernels ? " bit-reversed" : ""));
	const int64_t n = int64_t(1) << m;
	const Tables<T> tables(m);
	std::vector<Cpx<T>> conj = x;
	for (auto& v : conj)
		v.im = -v.im;
	for (const Build& build : builds())
	{
		if (!build.supported)
			continue;
		SCOPED_TRACE("build " + std::to_string(build.index));
		const Kernels<T>& k = kernels<T>(build);
		Buffer<T> buffer(2 * n);
		std::vector<Cpx<T>> fwd = x, inv = conj;
		if (bitRevKernels)
		{
			k.fwdBitRev(&fwd[0].re, n, tables.twiddles.data(), buffer.data(), 1);
			k.invBitRev(&inv[0].re, n, tables.twiddles.data(), buffer.data(), 1);
		}
		else
		{
			k.fwd(&fwd[0].re, &fwd[0].re, n, tables.twiddles.data(), tables.order.data(), buffer.data());
			k.inv(&inv[0].re, &inv[0].re, n, tables.twiddles.data(), tables.order.data(), buffer.data());
		}
		for (int64_t i = 0; i < n; ++i)
		{
			const T want[2] = {fwd[i].re, -fwd[i].im}, got[2] = {inv[i].re, inv[i].im};
			for (int c = 0; c < 2; ++c)
			{
				if (want[c] == 0 && got[c] == 0)
					continue;
				ASSERT_EQ(std::memcmp(&want[c], &got[c], sizeof(T)), 0) << "element " << i;
			}
		}
	}
}

TEST(FftPasses, InverseIsTheConjugateOfForwardOnConjugatedInput)
{
	for (int m : {6, 7, 12, 13})
		checkConjugateSymmetry<float>(m, false, randomSignal<float>(int64_t(1) << m, 40 + m));
	for (int m : {4, 5, 8, 11, 13})
		checkConjugateSymmetry<double>(m, false, randomSignal<double>(int64_t(1) << m, 50 + m));
	checkConjugateSymmetry<float>(13, true, randomSignal<float>(8192, 60));
	checkConjugateSymmetry<double>(13, true, randomSignal<double>(8192, 61));

	// An impulse and a constant give exact zeros whose signs may differ between the two.
	std::vector<Cpx<float>> impulse(128, Cpx<float>{0, 0});
	impulse[1] = {1, 0};
	checkConjugateSymmetry<float>(7, false, impulse);
	checkConjugateSymmetry<double>(5, false, std::vector<Cpx<double>>(32, Cpx<double>{1, 0}));
}

// numpy's FFTs (double precision) of several signals in one interpreter run: forward, or inverse
// times n. Empty when numpy cannot be run.
struct NumpyCase
{
	std::vector<std::complex<double>> x;
	bool inv;
};

std::vector<std::vector<std::complex<double>>> numpyFfts(const std::vector<NumpyCase>& cases)
{
	char dir[] = "/tmp/fftpassXXXXXX";
	if (!mkdtemp(dir))
		return {};
	const std::string base = std::string(dir) + "/";
	for (size_t i = 0; i < cases.size(); ++i)
		std::ofstream(base + "in" + std::to_string(i), std::ios::binary)
		    .write(reinterpret_cast<const char*>(cases[i].x.data()), cases[i].x.size() * 16);
	std::string flags;
	for (const NumpyCase& c : cases)
		flags += c.inv ? '1' : '0';
	const std::string script = "import numpy as np\n"
	                           "for i, inv in enumerate('" + flags + "'):\n"
	                           "    x = np.fromfile('" + base + "in%d' % i, dtype=np.complex128)\n"
	                           "    y = np.fft.ifft(x) * len(x) if inv == '1' else np.fft.fft(x)\n"
	                           "    y.astype(np.complex128).tofile('" + base + "out%d' % i)\n";
	std::ofstream(base + "run.py") << script;
	const bool ok = std::system(("/usr/bin/python3 " + base + "run.py").c_str()) == 0;
	std::vector<std::vector<std::complex<double>>> out;
	for (size_t i = 0; i < cases.size(); ++i)
	{
		std::vector<std::complex<double>> y(cases[i].x.size());
		if (ok)
			std::ifstream(base + "out" + std::to_string(i), std::ios::binary)
			    .read(reinterpret_cast<char*>(y.data()), y.size() * 16);
		out.push_back(std::move(y));
		std::remove((base + "in" + std::to_string(i)).c_str());
		std::remove((base + "out" + std::to_string(i)).c_str());
	}
	std::remove((base + "run.py").c_str());
	rmdir(dir);
	if (!ok)
		out.clear();
	return out;
}

template <class T>
std::vector<std::complex<double>> widened(const std::vector<Cpx<T>>& x)
{
	std::vector<std::complex<double>> w;
	for (const auto& v : x)
		w.emplace_back(v.re, v.im);
	return w;
}

// An outside reference for the whole construction (tables, plans, butterflies): the kernels of the
// widest build agree with numpy's FFT to the precision of their type.
TEST(FftPasses, AgreeWithNumpy)
{
	const Build& build = builds().back().supported ? builds().back() : builds().front();
	struct Case
	{
		bool isDouble, bitRev, inv;
		int m;
	};
	std::vector<Case> cases;
	for (int m : {6, 7, 11, 14})
		for (bool inv : {false, true})
			cases.push_back({false, false, inv, m});
	for (int m : {4, 5, 6, 10, 13})
		for (bool inv : {false, true})
			cases.push_back({true, false, inv, m});
	cases.push_back({false, true, false, 12});
	cases.push_back({false, true, true, 13});
	cases.push_back({true, true, false, 11});
	cases.push_back({true, true, true, 12});

	std::vector<NumpyCase> inputs;
	for (size_t i = 0; i < cases.size(); ++i)
	{
		const int64_t n = int64_t(1) << cases[i].m;
		inputs.push_back({cases[i].isDouble ? widened(randomSignal<double>(n, unsigned(70 + i)))
		                                    : widened(randomSignal<float>(n, unsigned(70 + i))),
		                  cases[i].inv});
	}
	const auto wanted = numpyFfts(inputs);
	ASSERT_EQ(wanted.size(), cases.size()) << "numpy could not be run";

	for (size_t i = 0; i < cases.size(); ++i)
	{
		const Case& c = cases[i];
		SCOPED_TRACE(std::string(c.isDouble ? "double" : "float") + (c.bitRev ? " bit-reversed" : "") +
		             (c.inv ? " inverse" : " forward") + " n = 2^" + std::to_string(c.m));
		const int64_t n = int64_t(1) << c.m;
		if (c.isDouble)
		{
			const Tables<double> tables(c.m);
			const std::vector<Cpx<double>> x = randomSignal<double>(n, unsigned(70 + i));
			Buffer<double> buffer(2 * n);
			std::vector<Cpx<double>> y(n);
			if (c.bitRev)
			{
				y = bitReversed(x, c.m);
				(c.inv ? build.f64.invBitRev : build.f64.fwdBitRev)(&y[0].re, n, tables.twiddles.data(),
				                                                    buffer.data(), 1);
			}
			else
				(c.inv ? build.f64.inv : build.f64.fwd)(&x[0].re, &y[0].re, n, tables.twiddles.data(),
				                                        tables.order.data(), buffer.data());
			EXPECT_LT(relativeError(y, wanted[i]), 3e-16 * c.m);
		}
		else
		{
			const Tables<float> tables(c.m);
			const std::vector<Cpx<float>> x = randomSignal<float>(n, unsigned(70 + i));
			Buffer<float> buffer(2 * n);
			std::vector<Cpx<float>> y(n);
			if (c.bitRev)
			{
				y = bitReversed(x, c.m);
				(c.inv ? build.f32.invBitRev : build.f32.fwdBitRev)(&y[0].re, n, tables.twiddles.data(),
				                                                    buffer.data(), 1);
			}
			else
				(c.inv ? build.f32.inv : build.f32.fwd)(&x[0].re, &y[0].re, n, tables.twiddles.data(),
				                                        tables.order.data(), buffer.data());
			EXPECT_LT(relativeError(y, wanted[i]), 1e-7 * c.m);
		}
	}
}

}  // namespace
