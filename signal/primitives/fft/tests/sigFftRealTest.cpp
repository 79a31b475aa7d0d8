// Real FFT transforms of every build: numpy's rfft as the outside reference, the worked examples,
// round trips per scaling flag, in place against out of place, the same bits in every build, and
// the argument checks that must leave the output untouched.
#include "signal/primitives/fft/tests/sigFftRealTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Uniform in [-1, 1), made once per precision, order and seed.
template <class T>
const std::vector<T>& randomSignal(int order, unsigned seed)
{
	static std::map<std::pair<int, unsigned>, std::vector<T>> made;
	std::vector<T>& x = made[{order, seed}];
	if (x.empty())
	{
		std::mt19937 rng(seed + unsigned(order) * 7919u + sizeof(T));
		x.resize(size_t(1) << order);
		for (T& v : x)
			v = T(double(rng()) / 2147483648.0 - 1.0);
	}
	return x;
}

// Packed spectra [X0, X(N/2), Re X1, Im X1, ...] of the given signals from numpy's rfft in double,
// one python run for the whole batch.
std::vector<std::vector<double>> numpyPacked(const std::vector<std::vector<double>>& signals)
{
	char inName[] = "/tmp/sigFftRealInXXXXXX";
	const int fd = mkstemp(inName);
	EXPECT_GE(fd, 0);
	close(fd);
	const std::string outName = std::string(inName) + ".out";
	{
		std::ofstream out(inName, std::ios::binary);
		for (const auto& s : signals)
		{
			const int64_t n = int64_t(s.size());
			out.write(reinterpret_cast<const char*>(&n), 8);
			out.write(reinterpret_cast<const char*>(s.data()), std::streamsize(8 * n));
		}
	}
	const std::string script =
	    "import numpy as np, sys\n"
	    "d = open(sys.argv[1], 'rb').read(); o = open(sys.argv[2], 'wb'); p = 0\n"
	    "while p < len(d):\n"
	    "    n = int(np.frombuffer(d, np.int64, 1, p)[0]); x = np.frombuffer(d, np.float64, n, p + 8); p += 8 + 8 * n\n"
	    "    if n == 1:\n"
	    "        r = x.copy()\n"
	    "    else:\n"
	    "        X = np.fft.rfft(x); r = np.empty(n)\n"
	    "        r[0] = X[0].real; r[1] = X[n // 2].real; r[2::2] = X[1:n // 2].real; r[3::2] = X[1:n // 2].imag\n"
	    "    o.write(np.int64(n).tobytes()); o.write(r.tobytes())\n";
	const std::string command = "/usr/bin/python3 -c \"" + script + "\" " + inName + " " + outName;
	EXPECT_EQ(std::system(command.c_str()), 0);
	std::vector<std::vector<double>> result;
	std::ifstream in(outName, std::ios::binary);
	int64_t n = 0;
	while (in.read(reinterpret_cast<char*>(&n), 8))
	{
		std::vector<double> r(static_cast<size_t>(n));
		in.read(reinterpret_cast<char*>(r.data()), std::streamsize(8 * n));
		result.push_back(std::move(r));
	}
	std::remove(inName);
	std::remove(outName.c_str());
	EXPECT_EQ(result.size(), signals.size());
	return result;
}

const std::vector<int>& referenceOrders(bool isDouble)
{
	static const std::vector<int> f64 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19};
	static const std::vector<int> f32 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 19, 20};
	return isDouble ? f64 : f32;
}

// The numpy spectrum of randomSignal<T>(order, 1) for each reference order, computed once.
template <class T>
const std::vector<double>& reference(int order)
{
	static const std::map<int, std::vector<double>> spectra = [] {
		std::vector<std::vector<double>> signals;
		for (int order : referenceOrders(sizeof(T) == 8))
		{
			const std::vector<T> x = randomSignal<T>(order, 1);
			signals.emplace_back(x.begin(), x.end());
		}
		const auto packed = numpyPacked(signals);
		std::map<int, std::vector<double>> m;
		for (size_t i = 0; i < packed.size(); ++i)
			m[referenceOrders(sizeof(T) == 8)[i]] = packed[i];
		return m;
	}();
	return spectra.at(order);
}

// ‖a − b‖ / ‖b‖ in double.
template <class T>
double relativeError(const std::vector<T>& a, const std::vector<double>& b, double scale = 1)
{
	double num = 0, den = 0;
	for (size_t i = 0; i < b.size(); ++i)
	{
		const double d = double(a[i]) - scale * b[i];
		num += d * d;
		den += scale * b[i] * scale * b[i];
	}
	return den > 0 ? std::sqrt(num / den) : std::sqrt(num);
}

template <class T>
::testing::AssertionResult sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
	if (a.size() != b.size())
		return ::testing::AssertionFailure() << "sizes differ";
	for (size_t i = 0; i < a.size(); ++i)
		if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0)
			return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
	return ::testing::AssertionSuccess();
}

template <class T>
double tolerance(int order)
{
	return sizeof(T) == 8 ? 1e-15 : 1e-6 * std::max(1, order);
}

class SigFftReal : public ::testing::TestWithParam<int>
{
protected:
	void SetUp() override
	{
		if (!sigFftTestRunsBuild(GetParam()))
			GTEST_SKIP() << "this processor cannot run build " << GetParam();
	}
	int build() const { return GetParam(); }

	template <class T>
	std::vector<T> forward(int order, int flag, const std::vector<T>& x)
	{
		FftRealPlan<T> p(build(), order, flag);
		EXPECT_EQ(p.status, sigOk);
		std::vector<T> y(x.size());
		EXPECT_EQ(fftRealApi<T>(build()).forward(x.data(), y.data(), p.plan, p.work()), sigOk);
		return y;
	}

	template <class T>
	void checkAgainstNumpy()
	{
		for (int order : referenceOrders(sizeof(T) == 8))
		{
			SCOPED_TRACE("order " + std::to_string(order));
			const std::vector<T> y = forward(order, FftScaleInverse, randomSignal<T>(order, 1));
			EXPECT_LE(relativeError(y, reference<T>(order)), tolerance<T>(order));
			if (build() > 0 && sigFftTestRunsBuild(0))
			{
				SCOPED_TRACE("against build 0");
				FftRealPlan<T> p(0, order, FftScaleInverse);
				std::vector<T> y0(y.size());
				const std::vector<T> x = randomSignal<T>(order, 1);
				ASSERT_EQ(fftRealApi<T>(0).forward(x.data(), y0.data(), p.plan, p.work()), sigOk);
				EXPECT_TRUE(sameBits(y, y0));
			}
		}
	}

	// Forward then inverse under each flag: the input back, or N times it without scaling.
	template <class T>
	void checkRoundTrips(const std::vector<int>& orders, const std::vector<int>& flags)
	{
		for (int order : orders)
			for (int flag : flags)
			{
				SCOPED_TRACE("order " + std::to_string(order) + " flag " + std::to_string(flag));
				FftRealPlan<T> p(build(), order, flag);
				ASSERT_EQ(p.status, sigOk);
				const std::vector<T> x = randomSignal<T>(order, 2);
				std::vector<T> y(x.size()), z(x.size());
				ASSERT_EQ(fftRealApi<T>(build()).forward(x.data(), y.data(), p.plan, p.work()), sigOk);
				ASSERT_EQ(fftRealApi<T>(build()).inverse(y.data(), z.data(), p.plan, p.work()), sigOk);
				const double factor = flag == FftScaleNone ? double(int64_t(1) << order) : 1.0;
				EXPECT_LE(relativeError(z, std::vector<double>(x.begin(), x.end()), factor), 4 * tolerance<T>(order));
			}
	}

	// In place gives the bits of out of place, the source of out of place is left alone, and arrays
	// and work buffers off any alignment serve.
	template <class T>
	void checkInPlace(const std::vector<int>& orders)
	{
		for (int order : orders)
		{
			SCOPED_TRACE("order " + std::to_string(order));
			FftRealPlan<T> p(build(), order, FftScaleSqrt);
			const FftRealApi<T>& api = fftRealApi<T>(build());
			const size_t n = size_t(1) << order;
			const std::vector<T> x = randomSignal<T>(order, 3);
			std::vector<T> src(n + 1), dst(n + 1), inPlace(n + 1);
			std::copy(x.begin(), x.end(), src.begin() + 1); // one element off the allocation's alignment
			std::copy(x.begin(), x.end(), inPlace.begin() + 1);
			ASSERT_EQ(api.forward(src.data() + 1, dst.data() + 1, p.plan, p.work()), sigOk);
			ASSERT_EQ(api.forward(inPlace.data() + 1, inPlace.data() + 1, p.plan, p.work()), sigOk);
			EXPECT_TRUE(sameBits(dst, inPlace));
			EXPECT_TRUE(sameBits(std::vector<T>(src.begin() + 1, src.end()), x));

			std::vector<T> back(n + 1);
			src = dst;
			ASSERT_EQ(api.inverse(src.data() + 1, back.data() + 1, p.plan, p.work()), sigOk);
			ASSERT_EQ(api.inverse(inPlace.data() + 1, inPlace.data() + 1, p.plan, p.work()), sigOk);
			EXPECT_TRUE(sameBits(back, inPlace));
			EXPECT_TRUE(sameBits(src, dst));
		}
	}
};

TEST_P(SigFftReal, DoubleMatchesNumpy) { checkAgainstNumpy<double>(); }
TEST_P(SigFftReal, FloatMatchesNumpy) { checkAgainstNumpy<float>(); }

TEST_P(SigFftReal, RoundTripsUnderEveryScaling)
{
	const std::vector<int> all = {FftScaleForward, FftScaleInverse, FftScaleSqrt, FftScaleNone};
	checkRoundTrips<double>({0, 1, 2, 4, 5, 7, 8, 11, 17}, all);
	checkRoundTrips<float>({0, 1, 3, 4, 6, 8, 13, 19}, all);
	// The large orders scale inside the decomposition: both directions scaled, and neither.
	checkRoundTrips<double>({19}, {FftScaleSqrt, FftScaleNone});
	checkRoundTrips<float>({20}, {FftScaleSqrt, FftScaleNone});
}

TEST_P(SigFftReal, InPlaceGivesTheBitsOfOutOfPlace)
{
	checkInPlace<double>({2, 5, 9, 17, 19});
	checkInPlace<float>({3, 6, 10, 19, 20});
}

TEST_P(SigFftReal, WorkedExamples)
{
	const std::vector<double> x = {1, 2, 3, 4};
	const std::vector<double> y = forward(2, FftScaleNone, x);
	EXPECT_EQ(y, (std::vector<double>{10, -2, -2, 2}));
	FftRealPlan<double> p(build(), 2, FftScaleNone);
	std::vector<double> z(4);
	ASSERT_EQ(fftRealApi<double>(build()).inverse(y.data(), z.data(), p.plan, nullptr), sigOk);
	EXPECT_EQ(z, (std::vector<double>{4, 8, 12, 16}));

	// Impulse, constant and alternating signals at a middle order.
	const int order = 8, n = 256;
	std::vector<float> impulse(n, 0.0f), constant(n, 1.0f), alternating(n);
	impulse[0] = 1;
	for (int i = 0; i < n; ++i)
		alternating[i] = i % 2 ? -1.0f : 1.0f;
	const std::vector<float> a = forward(order, FftScaleNone, impulse);
	const std::vector<float> b = forward(order, FftScaleNone, constant);
	const std::vector<float> c = forward(order, FftScaleNone, alternating);
	for (int i = 0; i < n; ++i)
	{
		EXPECT_NEAR(a[i], (i < 2 || i % 2 == 0) ? 1.0f : 0.0f, 1e-6f) << i;
		EXPECT_NEAR(b[i], i == 0 ? float(n) : 0.0f, 1e-4f) << i;
		EXPECT_NEAR(c[i], i == 1 ? float(n) : 0.0f, 1e-4f) << i;
	}
}

TEST_P(SigFftReal, RefusedCallsLeaveTheOutputAlone)
{
	const FftRealApi<double>& api = fftRealApi<double>(build());
	FftRealPlan<double> p(build(), 8, FftScaleInverse);
	FftRealPlan<float> f(build(), 8, FftScaleInverse);
	const std::vector<double> x(256, 1.0);
	std::vector<double> y(256, 7.0);
	const auto* foreign = reinterpret_cast<const FftRealSpecF64*>(f.plan);
	EXPECT_EQ(api.forward(x.data(), y.data(), foreign, p.work()), sigErrBadStateId);
	EXPECT_EQ(api.inverse(x.data(), y.data(), foreign, p.work()), sigErrBadStateId);
	EXPECT_EQ(fftRealApi<float>(build()).forward(reinterpret_cast<const float*>(x.data()),
	                                              reinterpret_cast<float*>(y.data()),
	                                              reinterpret_cast<const FftRealSpecF32*>(p.plan), f.work()),
	          sigErrBadStateId);
	EXPECT_EQ(api.forward(x.data(), y.data(), nullptr, p.work()), sigErrNullPointer);
	EXPECT_EQ(api.forward(nullptr, y.data(), p.plan, p.work()), sigErrNullPointer);
	EXPECT_EQ(api.inverse(x.data(), nullptr, p.plan, p.work()), sigErrNullPointer);
	EXPECT_EQ(api.forward(x.data(), y.data(), p.plan, nullptr), sigErrNullPointer);
	EXPECT_EQ(api.inverse(x.data(), y.data(), p.plan, nullptr), sigErrNullPointer);
	EXPECT_EQ(y, std::vector<double>(256, 7.0));

	// Memory whose set-up refused the flag carries id 0.
	std::vector<uint8_t> memory(4800);
	FftRealSpecF64* unset = nullptr;
	EXPECT_EQ(api.init(&unset, 8, 3, 0, memory.data(), nullptr), sigErrBadFftFlag);
	const auto* header = reinterpret_cast<const FftRealSpecF64*>(
	    (reinterpret_cast<uintptr_t>(memory.data()) + 63) / 64 * 64);
	EXPECT_EQ(api.forward(x.data(), y.data(), header, p.work()), sigErrBadStateId);

	// Orders 5 to 7 need no work buffer.
	FftRealPlan<double> small(build(), 7, FftScaleInverse);
	EXPECT_EQ(small.workSize, 0);
	EXPECT_EQ(api.forward(x.data(), y.data(), small.plan, nullptr), sigOk);
}

INSTANTIATE_TEST_SUITE_P(EachBuild, SigFftReal, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Build" + std::to_string(info.param); });

} // namespace
