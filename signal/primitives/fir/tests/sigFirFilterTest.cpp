// FIR filtering through the public entries under each build: the float direct form reproduces the
// sequential sum bit for bit in one pass, staged in place, over the input delay line and split
// into calls; the FFT form agrees with it within rounding; the automatic choice switches at the
// stated tap and length bounds; and nothing outside the caller's ranges is read or written.
#include "signal/primitives/fir/tests/sigFirTestSupport.h"
#include "signal/primitives/tests/sigEachBuild.h"
#include "signal/primitives/tests/sigGuardedRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

// Places an array of `count` elements flush against the inaccessible page that ends a region.
template <class T>
struct AtGuard
{
	explicit AtGuard(size_t count) : region(sizeof(T) * std::max<size_t>(count, 1)), count(count) {}
	T* data() const { return reinterpret_cast<T*>(region.end() - sizeof(T) * count); }
	sigGuardedRegion region;
	size_t count;
};

// A spec and work buffer of exactly the reported sizes, each flush against a guard page (the filter spec
// block then starts off any alignment and initialisation has to find its 64-byte boundary).
template <class T>
struct GuardedFir
{
	GuardedFir(const std::vector<T>& taps, int algorithm) : h(taps)
	{
		const int type = sizeof(T) == 4 ? SigDataF32 : SigDataF64;
		EXPECT_EQ(sigFirGetBufferSizes(int(taps.size()), type, &specSize, &bufSize), sigOk);
		spec = std::make_unique<AtGuard<uint8_t>>(static_cast<size_t>(specSize));
		buf = std::make_unique<AtGuard<uint8_t>>(static_cast<size_t>(bufSize));
		sigStatus status;
		if constexpr (sizeof(T) == 4)
			status = sigFirInitF32(taps.data(), int(taps.size()), algorithm, spec->data());
		else
			status = sigFirInitF64(taps.data(), int(taps.size()), algorithm, spec->data());
		EXPECT_EQ(status, sigOk);
		EXPECT_TRUE(spec->region.untouchedOutside(spec->data(), static_cast<size_t>(specSize)));
	}
	sigStatus filter(const T* src, T* dst, int len, const T* dlySrc, T* dlyDst)
	{
		return firFilter(src, dst, len, spec->data(), dlySrc, dlyDst, buf->data());
	}
	int taps() const { return int(h.size()); }

	std::vector<T> h;
	int specSize = 0, bufSize = 0;
	std::unique_ptr<AtGuard<uint8_t>> spec, buf;
};

// The n-1 newest samples of history followed by x.
template <class T>
std::vector<T> delayAfter(const std::vector<T>& history, const std::vector<T>& x, int n)
{
	std::vector<T> all = history;
	all.insert(all.end(), x.begin(), x.end());
	return std::vector<T>(all.end() - (n - 1), all.end());
}

// Convolution in long double.
template <class T>
std::vector<long double> reference(const std::vector<T>& h, const std::vector<T>& history, const std::vector<T>& x)
{
	const size_t n = h.size();
	std::vector<T> full = history;
	full.insert(full.end(), x.begin(), x.end());
	std::vector<long double> y(x.size(), 0);
	for (size_t k = 0; k < x.size(); ++k)
		for (size_t i = 0; i < n; ++i)
			y[k] += (long double)h[i] * full[k + n - 1 - i];
	return y;
}

// Within eps times sum |h| times max |x|: the transforms spread their rounding over the whole
// block, so small outputs get no tighter bound than large ones.
template <class T>
::testing::AssertionResult withinRounding(const std::vector<T>& got, const std::vector<T>& h,
                                          const std::vector<T>& history, const std::vector<T>& x)
{
	const long double eps = sizeof(T) == 4 ? 1e-6L : 1e-14L;
	long double sumH = 0, maxX = 0;
	for (T v : h)
		sumH += std::fabs((long double)v);
	for (const std::vector<T>* part : {&history, &x})
		for (T v : *part)
			maxX = std::max(maxX, std::fabs((long double)v));
	const std::vector<long double> y = reference(h, history, x);
	for (size_t k = 0; k < got.size(); ++k)
		if (!(std::fabs(got[k] - y[k]) <= eps * sumH * maxX))
			return ::testing::AssertionFailure() << "output " << k << ": " << got[k] << " vs " << double(y[k]);
	return ::testing::AssertionSuccess();
}

class SigFirFilter : public sigEachBuildTest
{
};

TEST_P(SigFirFilter, FloatDirectFormGivesTheSequentialSumInEveryCallShape)
{
	for (int n : {1, 5, 31, 32, 81, 512})
	{
		GuardedFir<float> fir(firRandom<float>(static_cast<size_t>(n), uint32_t(n)), FirAlgDirect);
		const std::vector<uint8_t> specBefore(fir.spec->data(), fir.spec->data() + fir.specSize);
		for (int len : {1, 2, std::max(1, n - 2), n, 300, 9000})
		{
			SCOPED_TRACE("taps " + std::to_string(n) + ", len " + std::to_string(len));
			const std::vector<float> x = firRandom<float>(static_cast<size_t>(len), uint32_t(len + 3));
			const std::vector<float> hist = firRandom<float>(static_cast<size_t>(n - 1), uint32_t(len + 4));
			const std::vector<float> expected = firSequential(fir.h, hist, x);
			const std::vector<float> expectedDelay = delayAfter(hist, x, n);

			// One pass, every array flush against a guard page.
			AtGuard<float> src(static_cast<size_t>(len)), dst(static_cast<size_t>(len)), dIn(static_cast<size_t>(n - 1)), dOut(static_cast<size_t>(n - 1));
			std::copy(x.begin(), x.end(), src.data());
			std::copy(hist.begin(), hist.end(), dIn.data());
			ASSERT_EQ(fir.filter(src.data(), dst.data(), len, dIn.data(), dOut.data()), sigOk);
			ASSERT_TRUE(firSameBits(dst.data(), expected.data(), static_cast<size_t>(len)));
			ASSERT_TRUE(std::equal(expectedDelay.begin(), expectedDelay.end(), dOut.data()));
			ASSERT_TRUE(std::equal(hist.begin(), hist.end(), dIn.data()));

			// In place (staged in blocks of 8192 for the longest call).
			std::vector<float> inPlace = x;
			std::vector<float> delay(static_cast<size_t>(n - 1), -5.0f);
			ASSERT_EQ(fir.filter(inPlace.data(), inPlace.data(), len, hist.data(), delay.data()), sigOk);
			ASSERT_TRUE(firSameBits(inPlace.data(), expected.data(), static_cast<size_t>(len)));
			ASSERT_EQ(delay, expectedDelay);

			// Output over the input delay line, and one array as both delay lines.
			std::vector<float> shared(static_cast<size_t>(std::max(len, n - 1)));
			std::copy(hist.begin(), hist.end(), shared.begin());
			ASSERT_EQ(fir.filter(x.data(), shared.data(), len, shared.data(), nullptr), sigOk);
			ASSERT_TRUE(firSameBits(shared.data(), expected.data(), static_cast<size_t>(len)));
			std::vector<float> y(static_cast<size_t>(len));
			delay = hist;
			ASSERT_EQ(fir.filter(x.data(), y.data(), len, delay.data(), delay.data()), sigOk);
			ASSERT_TRUE(firSameBits(y.data(), expected.data(), static_cast<size_t>(len)));
			ASSERT_EQ(delay, expectedDelay);

			// No input delay line: zero history.
			ASSERT_EQ(fir.filter(x.data(), y.data(), len, nullptr, nullptr), sigOk);
			const std::vector<float> fromSilence = firSequential(fir.h, std::vector<float>(static_cast<size_t>(n - 1), 0.0f), x);
			ASSERT_TRUE(firSameBits(y.data(), fromSilence.data(), static_cast<size_t>(len)));
		}
		EXPECT_TRUE(std::equal(specBefore.begin(), specBefore.end(), fir.spec->data())) << "filtering wrote the filter spec";
	}
}

TEST_P(SigFirFilter, SplitCallsContinueTheSignal)
{
	std::mt19937 rng(11);
	for (int algorithm : {FirAlgDirect, FirAlgFft, FirAlgAuto})
		for (int n : {7, 81})
		{
			SCOPED_TRACE("algorithm " + std::to_string(algorithm) + ", taps " + std::to_string(n));
			GuardedFir<float> fir(firRandom<float>(static_cast<size_t>(n), 1), algorithm);
			GuardedFir<double> dfir(firRandom<double>(static_cast<size_t>(n), 1), algorithm);
			const std::vector<float> x = firRandom<float>(6000, 2);
			const std::vector<double> xd = firRandom<double>(6000, 2);
			std::vector<float> whole(x.size()), split(x.size()), delay(static_cast<size_t>(n - 1), 0.0f);
			std::vector<double> dsplit(x.size()), ddelay(static_cast<size_t>(n - 1), 0.0);
			ASSERT_EQ(fir.filter(x.data(), whole.data(), int(x.size()), nullptr, nullptr), sigOk);
			std::uniform_int_distribution<int> piece(1, 700);
			for (size_t at = 0; at < x.size();)
			{
				const int len = std::min<int>(piece(rng), int(x.size() - at));
				ASSERT_EQ(fir.filter(x.data() + at, split.data() + at, len, delay.data(), delay.data()), sigOk);
				ASSERT_EQ(dfir.filter(xd.data() + at, dsplit.data() + at, len, ddelay.data(), ddelay.data()), sigOk);
				at += size_t(len);
			}
			if (algorithm == FirAlgDirect)
			{
				EXPECT_TRUE(firSameBits(split.data(), whole.data(), x.size()));
			}
			EXPECT_TRUE(withinRounding(split, fir.h, std::vector<float>(static_cast<size_t>(n - 1), 0.0f), x));
			EXPECT_TRUE(withinRounding(dsplit, dfir.h, std::vector<double>(static_cast<size_t>(n - 1), 0.0), xd));
		}
}

template <class T>
void checkFftForm(int n, const std::vector<int>& lengths)
{
	GuardedFir<T> fir(firRandom<T>(static_cast<size_t>(n), uint32_t(n)), FirAlgFft);
	const int P = fir.spec->data() ? (1 << firFftOrder(n)) - (n - 1) : 0;
	std::vector<int> lens = lengths;
	for (int l : {1, P - 1, P, P + 1, 3 * P + 5})
		if (l >= 1)
			lens.push_back(l);
	for (int len : lens)
	{
		SCOPED_TRACE("taps " + std::to_string(n) + ", len " + std::to_string(len));
		const std::vector<T> x = firRandom<T>(static_cast<size_t>(len), uint32_t(len));
		const std::vector<T> hist = firRandom<T>(static_cast<size_t>(n - 1), uint32_t(len + 1));
		const std::vector<T> expectedDelay = delayAfter(hist, x, n);
		AtGuard<T> src(static_cast<size_t>(len)), dst(static_cast<size_t>(len));
		std::copy(x.begin(), x.end(), src.data());
		std::vector<T> delay(static_cast<size_t>(n - 1));
		ASSERT_EQ(fir.filter(src.data(), dst.data(), len, hist.data(), delay.data()), sigOk);
		ASSERT_TRUE(withinRounding(std::vector<T>(dst.data(), dst.data() + len), fir.h, hist, x));
		ASSERT_EQ(delay, expectedDelay);

		// In place, and one array as both delay lines.
		std::vector<T> inPlace = x;
		delay = hist;
		ASSERT_EQ(fir.filter(inPlace.data(), inPlace.data(), len, delay.data(), delay.data()), sigOk);
		ASSERT_TRUE(withinRounding(inPlace, fir.h, hist, x));
		ASSERT_EQ(delay, expectedDelay);

		// No delay lines: zero history, nothing else written.
		ASSERT_EQ(fir.filter(src.data(), dst.data(), len, nullptr, nullptr), sigOk);
		ASSERT_TRUE(withinRounding(std::vector<T>(dst.data(), dst.data() + len), fir.h,
		                           std::vector<T>(static_cast<size_t>(n - 1), T(0)), x));
	}
}

TEST_P(SigFirFilter, FftFormAgreesWithTheConvolution)
{
	for (int n : {1, 2, 32, 81, 512})
	{
		checkFftForm<float>(n, {5000, 9000});
		checkFftForm<double>(n, {5000});
	}
}

template <class T>
std::vector<T> filtered(int n, int len, int algorithm)
{
	FirTestSpec<T> spec(firRandom<T>(static_cast<size_t>(n), 21), algorithm);
	EXPECT_EQ(spec.status, sigOk);
	const std::vector<T> x = firRandom<T>(static_cast<size_t>(len), 22);
	// The double kernels' paths (and so their last bits) follow the output's alignment: keep it fixed.
	std::vector<T> store(static_cast<size_t>(len) + 64 / sizeof(T));
	T* const y = firAlignUp64(store.data());
	EXPECT_EQ(firFilter(x.data(), y, len, spec.memory, nullptr, nullptr, spec.buffer.data()), sigOk);
	return std::vector<T>(y, y + len);
}

template <class T>
::testing::AssertionResult automaticPicks(int n, int len, int expectedAlgorithm)
{
	const std::vector<T> automatic = filtered<T>(n, len, FirAlgAuto);
	const std::vector<T> direct = filtered<T>(n, len, FirAlgDirect);
	const std::vector<T> fft = filtered<T>(n, len, FirAlgFft);
	if (firSameBits(direct.data(), fft.data(), direct.size()))
		return ::testing::AssertionFailure() << "the two forms cannot be told apart here";
	const std::vector<T>& expected = expectedAlgorithm == FirAlgFft ? fft : direct;
	return firSameBits(automatic.data(), expected.data(), automatic.size())
	       << " (" << n << " taps, " << len << " samples)";
}

TEST_P(SigFirFilter, AutomaticChoiceSwitchesAtTheTapAndLengthBounds)
{
	EXPECT_TRUE(automaticPicks<float>(31, 400, FirAlgDirect));
	EXPECT_TRUE(automaticPicks<float>(32, 255, FirAlgDirect));
	EXPECT_TRUE(automaticPicks<float>(32, 256, FirAlgFft));
	EXPECT_TRUE(automaticPicks<double>(61, 700, FirAlgDirect));
	EXPECT_TRUE(automaticPicks<double>(62, 511, FirAlgDirect));
	EXPECT_TRUE(automaticPicks<double>(62, 512, FirAlgFft));
}

SIG_INSTANTIATE_EACH_BUILD(SigFirFilter);

} // namespace
