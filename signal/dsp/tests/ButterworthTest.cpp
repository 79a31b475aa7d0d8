// Small matrices, conjugate pairing, second-order sections and the Butterworth design, the
// design checked against scipy.signal.butter and sosfreqz.
#include "signal/dsp/ButterworthFilterDesign.h"
#include "signal/dsp/IIRBiQuadFilter.h"
#include "signal/dsp/SecondOrderSections.h"
#include "signal/dsp/SmallMatrix.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Morvellan::DSP;
using Complex = std::complex<float>;

TEST(SmallMatrices, ResizeResetAndCharacteristicPolynomial)
{
	Data::SmallMatrix<float> m;
	m.setCapacity(3, 3);
	ASSERT_FALSE(m.initialize());
	m.at(0, 0) = 7.0f;
	m.resize(3, 3);
	EXPECT_EQ(m.at(0, 0), 7.0f);
	EXPECT_EQ(m.at(1, 1), 0.0f);
	EXPECT_EQ(m.at(2, 0), 0.0f);
	m.at(2, 2) = 5.0f;
	m.resize(1, 1);
	EXPECT_EQ(m.at(0, 0), 7.0f);
	m.data[4] = 9.0f; // outside the current 1 x 1
	m.reset();
	EXPECT_EQ(m.at(0, 0), 0.0f);
	EXPECT_EQ(m.data[4], 9.0f);

	m.resize(2, 2);
	m.at(0, 0) = 0.0f, m.at(0, 1) = -1.0f, m.at(1, 0) = 1.0f, m.at(1, 1) = 0.0f;
	Data::ComplexPolynomial p;
	ASSERT_TRUE(Data::characteristicPolynomial(m, p));
	EXPECT_EQ(p.degree, 2u);
	EXPECT_NEAR(p.coefficients[0].real(), 1.0f, 1e-6f);
	EXPECT_NEAR(p.coefficients[1].real(), 0.0f, 1e-6f);
	EXPECT_NEAR(p.coefficients[2].real(), 1.0f, 1e-6f);
	EXPECT_EQ(m.at(0, 1), -1.0f); // left as it was

	// A singular inversion is reported.
	m.at(0, 0) = 1.0f, m.at(0, 1) = 2.0f, m.at(1, 0) = 2.0f, m.at(1, 1) = 4.0f;
	EXPECT_FALSE(Data::invert(m));
	m.at(0, 0) = 2.0f, m.at(0, 1) = 0.0f, m.at(1, 0) = 0.0f, m.at(1, 1) = 4.0f;
	ASSERT_TRUE(Data::invert(m));
	EXPECT_EQ(m.at(0, 0), 0.5f);
	EXPECT_EQ(m.at(1, 1), 0.25f);
	m.release();

	Data::SmallComplexMatrix<float> cm;
	cm.setCapacity(2, 2);
	ASSERT_FALSE(cm.initialize());
	cm.data[3] = Complex(1, 1);
	cm.reset();
	EXPECT_EQ(cm.data[3], Complex(0, 0));
	cm.release();

	Data::ComplexPolynomial a, b;
	a.set(3, 1.0f);
	b.set(2, 2.0f);
	EXPECT_EQ(a.degree, 3u);
	ASSERT_TRUE(Data::polyMultiply(a, b));
	EXPECT_EQ(a.degree, 5u);
	a.set(5, 0.0f);
	EXPECT_EQ(a.degree, 0u);
}

TEST(SecondOrderSections, ConjugatePairingAndSections)
{
	using namespace Tool::Filter;
	Complex g[4] = {{1, -0.5f}, {1, 0.5f}, {1, 0.3f}, {1, -0.3f}};
	ASSERT_TRUE(pairComplexConjugates(g, 4, 1e-10f));
	EXPECT_EQ(g[0], Complex(1, -0.5f));
	EXPECT_EQ(g[1], Complex(1, 0.5f));
	EXPECT_EQ(g[2], Complex(1, -0.3f));
	EXPECT_EQ(g[3], Complex(1, 0.3f));

	Complex mixed[5] = {{0.5f, 1e-11f}, {-2, 1}, {0.1f, 0}, {-2, -1}, {-3, 0}};
	pairComplexConjugates(mixed, 5, 1e-10f);
	EXPECT_EQ(mixed[0], Complex(-2, -1));
	EXPECT_EQ(mixed[1], Complex(-2, 1));
	EXPECT_EQ(mixed[2], Complex(-3, 0));
	EXPECT_EQ(mixed[3], Complex(0.1f, 0));
	EXPECT_EQ(mixed[4], Complex(0.5f, 0)); // 1e-11 counts as real

	float num[4][3], den[4][3];
	SectionSet set{num, den, 4, 0};
	const Complex poles[4] = {std::polar(0.5f, 0.2f), std::polar(0.5f, -0.2f), std::polar(0.9f, 0.1f),
							  std::polar(0.9f, -0.1f)};
	ASSERT_TRUE(zeroPoleToSections(nullptr, 0, poles, 4, set));
	ASSERT_EQ(set.count, 2u);
	EXPECT_NEAR(den[0][2], 0.81f, 1e-6f); // the 0.9 pair first
	EXPECT_NEAR(den[1][2], 0.25f, 1e-6f);
	EXPECT_EQ(num[0][2], 1.0f);

	const Complex single[1] = {{0.3f, 0}};
	ASSERT_TRUE(zeroPoleToSections(nullptr, 0, single, 1, set));
	ASSERT_EQ(set.count, 1u);
	EXPECT_EQ(num[0][0], 0.0f);
	EXPECT_EQ(num[0][1], 1.0f);
	EXPECT_EQ(num[0][2], 0.0f);
	EXPECT_EQ(den[0][1], -0.3f);
	ASSERT_TRUE(zeroPoleToSections(nullptr, 0, nullptr, 0, set));
	EXPECT_EQ(num[0][0], 1.0f);
}

namespace {

// Runs a python snippet under the system interpreter (numpy and scipy) and reads its numbers.
std::vector<double> scipy(const std::string& body)
{
	if (access("/usr/bin/python3", X_OK) != 0)
		return {};
	char dir[] = "/tmp/signalDspScipy.XXXXXX";
	if (mkdtemp(dir) == nullptr)
		return {};
	const std::string script = std::string(dir) + "/ref.py", out = std::string(dir) + "/out.txt";
	{
		std::ofstream f(script);
		f << "import numpy as np\nfrom scipy import signal\nres = []\n" << body
		  << "\nflat = np.concatenate([np.ravel(np.asarray(r, dtype=float)) for r in res])"
		  << "\nopen('" << out << "', 'w').write(' '.join(repr(float(v)) for v in flat))\n";
	}
	std::vector<double> values;
	if (std::system(("/usr/bin/python3 " + script + " 2>/dev/null").c_str()) == 0)
	{
		std::ifstream f(out);
		double v;
		while (f >> v)
			values.push_back(v);
	}
	std::filesystem::remove_all(dir);
	return values;
}

using Design = Tool::Filter::ButterworthFilterDesign<float>;

void prepare(Design& d, uint32_t order, uint32_t band, uint32_t form)
{
	d.order = order;
	d.capacity = 16;
	d.bandType = band;
	d.outputForm = form;
	ASSERT_FALSE(d.initialize());
}

// Every value of a has a partner in b within tol (and the counts agree).
void expectSameSet(const std::vector<Complex>& a, const std::vector<Complex>& b, float tol)
{
	ASSERT_EQ(a.size(), b.size());
	std::vector<bool> used(b.size(), false);
	for (const Complex& x : a)
	{
		int best = -1;
		for (size_t j = 0; j < b.size(); ++j)
			if (!used[j] && (best < 0 || std::abs(b[j] - x) < std::abs(b[size_t(best)] - x)))
				best = int(j);
		ASSERT_GE(best, 0);
		EXPECT_LT(std::abs(b[size_t(best)] - x), tol) << x;
		used[size_t(best)] = true;
	}
}

std::vector<Complex> pairsToComplex(const std::vector<double>& v, size_t from, size_t count)
{
	std::vector<Complex> out;
	for (size_t i = 0; i < count; ++i)
		out.emplace_back(float(v[from + 2 * i]), float(v[from + 2 * i + 1]));
	return out;
}

} // namespace

TEST(Butterworth, Order16LowPassSectionsMatchScipy)
{
	Design d;
	prepare(d, 16, Design::LowPass, Design::Sections);
	ASSERT_FALSE(d.design(0.5f, 0.0f, 1.0f, 0.0f, 0.0f));
	ASSERT_EQ(d.sectionCount, 8u);
	double dc = d.sectionGain;
	for (uint32_t s = 0; s < 8; ++s)
	{
		EXPECT_NEAR(d.sectionNumerators[s][0], 1.0f, 1e-6f);
		EXPECT_NEAR(d.sectionNumerators[s][1], 2.0f, 1e-6f);
		EXPECT_NEAR(d.sectionNumerators[s][2], 1.0f, 1e-6f);
		EXPECT_EQ(d.sectionDenominators[s][0], 1.0f);
		dc *= (4.0 / (1.0 + d.sectionDenominators[s][1] + d.sectionDenominators[s][2]));
	}
	EXPECT_NEAR(dc, 1.0, 1e-3);
	// Poles nearest the unit circle first.
	for (uint32_t s = 1; s < 8; ++s)
		EXPECT_GE(d.sectionDenominators[s - 1][2], d.sectionDenominators[s][2] - 1e-6f);

	const auto ref = scipy("sos = signal.butter(16, 0.5, output='sos')\n"
						   "w, h = signal.sosfreqz(sos, worN=[0.1, 0.5, 1.0, 1.5, 1.57, 1.6, 2.0, 3.0])\n"
						   "res = [sos[:, 4], sos[:, 5], np.abs(h)]");
	if (ref.empty())
		GTEST_SKIP() << "no python3 with scipy";
	std::vector<Complex> ours, theirs;
	for (uint32_t s = 0; s < 8; ++s)
	{
		ours.emplace_back(d.sectionDenominators[s][1], d.sectionDenominators[s][2]);
		theirs.emplace_back(float(ref[s]), float(ref[8 + s]));
	}
	expectSameSet(ours, theirs, 2e-4f);
	const double freqs[8] = {0.1, 0.5, 1.0, 1.5, 1.57, 1.6, 2.0, 3.0};
	for (int k = 0; k < 8; ++k)
	{
		const std::complex<double> z = std::polar(1.0, -freqs[k]);
		std::complex<double> h = d.sectionGain;
		for (uint32_t s = 0; s < 8; ++s)
		{
			const float* b = d.sectionNumerators[s];
			const float* a = d.sectionDenominators[s];
			h *= (double(b[0]) + double(b[1]) * z + double(b[2]) * z * z) /
				 (double(a[0]) + double(a[1]) * z + double(a[2]) * z * z);
		}
		EXPECT_NEAR(std::abs(h), ref[16 + size_t(k)], 2e-3) << freqs[k];
	}
	d.release();
}

TEST(Butterworth, ZeroPoleGainFormsMatchScipy)
{
	struct Case
	{
		uint32_t order, band;
		float wn1, wn2;
		const char* call;
	};
	const Case cases[] = {
		{2, Design::HighPass, 0.25f, 0.0f, "signal.butter(2, 0.25, 'highpass', output='zpk')"},
		{4, Design::BandPass, 0.2f, 0.4f, "signal.butter(4, [0.2, 0.4], 'bandpass', output='zpk')"},
		{3, Design::BandStop, 0.3f, 0.5f, "signal.butter(3, [0.3, 0.5], 'bandstop', output='zpk')"},
		{5, Design::LowPass, 0.1f, 0.0f, "signal.butter(5, 0.1, output='zpk')"},
	};
	for (const Case& c : cases)
	{
		Design d;
		prepare(d, c.order, c.band, Design::ZeroPoleGain);
		ASSERT_FALSE(d.design(c.wn1, c.wn2, 1.0f, 0.0f, 0.0f)) << c.call;
		std::vector<Complex> z(d.zeros, d.zeros + d.zeroCount), p(d.poles, d.poles + d.poleCount);
		if (c.band == Design::HighPass)
		{
			for (const Complex& v : z)
				EXPECT_EQ(v, Complex(1, 0));
		}
		if (c.band == Design::BandPass)
		{
			EXPECT_EQ(d.A.rows, 8u);
		}
		const auto ref = scipy(std::string("z, p, k = ") + c.call +
							   "\nres = [len(z), len(p), k, np.column_stack([z.real, z.imag]).ravel(), "
							   "np.column_stack([p.real, p.imag]).ravel()]");
		if (ref.empty())
			GTEST_SKIP() << "no python3 with scipy";
		const size_t nz = size_t(ref[0]), np = size_t(ref[1]);
		EXPECT_NEAR(d.gain, ref[2], 1e-5 + 1e-3 * std::fabs(ref[2])) << c.call;
		expectSameSet(p, pairsToComplex(ref, 3 + 2 * nz, np), 2e-4f);
		expectSameSet(z, pairsToComplex(ref, 3, nz), 2e-4f);
		d.release();
	}
}

TEST(Butterworth, TransferFunctionShapeAndStateSpace)
{
	Design d;
	prepare(d, 4, Design::LowPass, Design::TransferFunction);
	ASSERT_FALSE(d.design(0.3f, 0.0f, 1.0f, 0.0f, 0.0f));
	const auto ref = scipy("b, a = signal.butter(4, 0.3)\nres = [b, a]");
	if (!ref.empty())
	{
		const double a0 = d.denominator.coefficients[4].real();
		for (int j = 0; j <= 4; ++j)
		{
			EXPECT_NEAR(d.numerator.coefficients[4 - j].real() / a0, ref[size_t(j)], 1e-4) << j;
			EXPECT_NEAR(d.denominator.coefficients[4 - j].real() / a0, ref[5 + size_t(j)], 1e-4) << j;
		}
	}
	d.release();

	// State space only, analogue, order 2: shape 4 halves the s^1 coefficient of the pair.
	for (float shapeFactor : {1.0f, 4.0f})
	{
		Design s;
		prepare(s, 2, Design::LowPass, Design::StateSpace);
		s.analog = true;
		ASSERT_FALSE(s.design(1.0f, 0.0f, shapeFactor, 0.0f, 0.0f));
		ASSERT_EQ(s.A.rows, 2u);
		const float trace = s.A.at(0, 0) + s.A.at(1, 1);
		EXPECT_NEAR(-trace, shapeFactor == 1.0f ? std::sqrt(2.0f) : std::sqrt(2.0f) / 2.0f, 1e-6f);
		EXPECT_EQ(s.poleCount, 0u); // no roots computed
		s.release();
	}

	Design one;
	prepare(one, 1, Design::LowPass, Design::StateSpace);
	one.analog = true;
	ASSERT_FALSE(one.design(1.0f, 0.0f, 1.0f, 0.0f, 0.0f));
	EXPECT_EQ(one.A.rows, 1u);
	EXPECT_EQ(one.A.at(0, 0), -1.0f);
	one.release();

	Design tooBig;
	prepare(tooBig, 17, Design::LowPass, Design::Sections);
	EXPECT_TRUE(tooBig.design(0.5f, 0.0f, 1.0f, 0.0f, 0.0f));
	tooBig.release();
}

TEST(BiquadCascade, EightSectionsRestartAfterReset)
{
	Design d;
	prepare(d, 16, Design::LowPass, Design::Sections);
	ASSERT_FALSE(d.design(0.25f, 0.0f, 1.0f, 0.0f, 0.0f));
	Tool::Filter::IIRBiQuadFilter<8, float> cascade;
	for (uint32_t s = 0; s < 8; ++s)
	{
		const float g = s == 0 ? d.sectionGain : 1.0f;
		for (int k = 0; k < 3; ++k)
		{
			cascade.taps[6 * s + uint32_t(k)] = g * d.sectionNumerators[s][k];
			cascade.taps[6 * s + 3 + uint32_t(k)] = d.sectionDenominators[s][k];
		}
	}
	ASSERT_FALSE(cascade.initialize());
	std::vector<float> x(256, 0.0f), y1(256), y2(256);
	x[0] = 1.0f;
	cascade.filter(x.data(), y1.data(), 256);
	cascade.reset();
	cascade.filter(x.data(), y2.data(), 256);
	EXPECT_EQ(y1, y2);
	double sum = 0;
	for (float v : y1)
		sum += v;
	EXPECT_NEAR(sum, 1.0, 1e-2); // unity at DC
	cascade.release();
	d.release();
}
