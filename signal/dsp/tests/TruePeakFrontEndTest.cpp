// The true-peak front end as the loudness meters drive it: collectors feeding overlapping
// frames, each hop over-sampled four times through the FIR tool; and an order-16 Butterworth
// cascade against scipy's sosfilt.
#include "signal/dsp/ButterworthFilterDesign.h"
#include "signal/dsp/IIRBiQuadFilter.h"
#include "signal/dsp/Ols.h"
#include "signal/dsp/UpsamplerSinc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace Morvellan::DSP;

namespace {

// Frames of the meter's geometry; every hop of new samples goes through the up-sampler.
template <typename F>
class TruePeakFrames : public OverlapT<F>
{
public:
	using Sample = typename F::Sample;
	TruePeakFrames(int32_t hop, double rate)
		: OverlapT<F>(1, 4096, 4 * hop, 3 * hop, float(rate)), upsampler(hop, rate, 4.0f)
	{
		upsampler.prepare();
		upsampler.reset();
	}
	~TruePeakFrames() override { upsampler.release(); }
	void processFrame(Sample** frame, int32_t) override
	{
		const int32_t hop = this->getHop();
		const Sample* out = upsampler.upsample(frame[0] + this->getOverlap(), hop);
		for (int32_t i = 0; i < 4 * hop; ++i)
			peak = std::max(peak, double(std::fabs(out[i])));
	}
	double peak = 1e-6;

private:
	UpsamplerSincT<F> upsampler;
};

template <typename F>
double truePeak(const std::vector<typename F::Sample>& signal, int split)
{
	TruePeakFrames<F> frames(480, 48000.0);
	frames.prepare();
	frames.reset();
	for (size_t pos = 0; pos < signal.size(); pos += size_t(split))
	{
		const int32_t n = int32_t(std::min(size_t(split), signal.size() - pos));
		typename F::Sample* in[1] = {const_cast<typename F::Sample*>(signal.data()) + pos};
		frames.feedInput(in, n);
	}
	frames.release();
	return frames.peak;
}

template <typename T>
std::vector<T> case19Tone()
{
	// fs/4, amplitude 1.41, 45 degrees: every sample lands at 1.41 / sqrt(2), the true peak
	// lies between samples.
	std::vector<T> x(48000);
	for (size_t i = 0; i < x.size(); ++i)
		x[i] = T(1.41 * std::sin(3.141592653589793 * 0.5 * double(i) + 3.141592653589793 / 4.0));
	return x;
}

} // namespace

TEST(TruePeakFrontEnd, Case19ReadsPlusThreeDbtpWhateverTheSplit)
{
	const auto x32 = case19Tone<float>();
	const auto x64 = case19Tone<double>();
	const double p32 = truePeak<Family32>(x32, 512);
	const double dbtp = 20.0 * std::log10(p32);
	EXPECT_GE(dbtp, 3.0 - 0.4);
	EXPECT_LE(dbtp, 3.0 + 0.2);
	for (int split : {1, 17, 4096})
	{
		EXPECT_EQ(truePeak<Family32>(x32, split), p32) << split;
	}
	const double p64 = truePeak<Family64>(x64, 512);
	for (int split : {1, 17, 4096})
	{
		EXPECT_EQ(truePeak<Family64>(x64, split), p64) << split;
	}
	EXPECT_NEAR(p32, p64, 1e-6 * p64);
}

TEST(TruePeakFrontEnd, Order16CascadeMatchesSosfilt)
{
	using Design = Tool::Filter::ButterworthFilterDesign<float>;
	Design d;
	d.order = 16;
	d.capacity = 16;
	d.bandType = Design::LowPass;
	d.outputForm = Design::Sections;
	ASSERT_FALSE(d.initialize());
	ASSERT_FALSE(d.design(0.25f, 0.0f, 1.0f, 0.0f, 0.0f));
	Tool::Filter::IIRBiQuadFilter<8, float> cascade;
	std::vector<double> sos;
	for (uint32_t s = 0; s < 8; ++s)
	{
		const float g = s == 0 ? d.sectionGain : 1.0f;
		for (int k = 0; k < 3; ++k)
			cascade.taps[6 * s + uint32_t(k)] = g * d.sectionNumerators[s][k];
		for (int k = 0; k < 3; ++k)
			cascade.taps[6 * s + 3 + uint32_t(k)] = d.sectionDenominators[s][k];
		for (int k = 0; k < 6; ++k)
			sos.push_back(double(cascade.taps[6 * s + uint32_t(k)]));
	}
	ASSERT_FALSE(cascade.initialize());
	std::vector<float> x(2048), y(2048);
	srand(7);
	for (float& v : x)
		v = float(rand()) / float(RAND_MAX) - 0.5f;
	for (size_t pos = 0; pos < x.size(); pos += 300)
		cascade.filter(x.data() + pos, y.data() + pos, int32_t(std::min<size_t>(300, x.size() - pos)));

	if (access("/usr/bin/python3", X_OK) != 0)
		GTEST_SKIP() << "no /usr/bin/python3";
	char dir[] = "/tmp/signalDspSosfilt.XXXXXX";
	ASSERT_NE(mkdtemp(dir), nullptr);
	const std::string base(dir);
	{
		std::ofstream f(base + "/sos", std::ios::binary);
		f.write(reinterpret_cast<const char*>(sos.data()), std::streamsize(sos.size() * sizeof(double)));
		std::vector<double> xd(x.begin(), x.end());
		std::ofstream g(base + "/x", std::ios::binary);
		g.write(reinterpret_cast<const char*>(xd.data()), std::streamsize(xd.size() * sizeof(double)));
		std::ofstream s(base + "/ref.py");
		s << "import sys, numpy as np\nfrom scipy.signal import sosfilt\nd = sys.argv[1]\n"
			 "sos = np.fromfile(d + '/sos', dtype='<f8').reshape(-1, 6)\n"
			 "x = np.fromfile(d + '/x', dtype='<f8')\n"
			 "sosfilt(sos, x).astype('<f8').tofile(d + '/y')\n";
	}
	const bool ran = std::system(("/usr/bin/python3 " + base + "/ref.py " + base + " 2>/dev/null").c_str()) == 0;
	std::vector<double> ref(x.size());
	if (ran)
	{
		std::ifstream f(base + "/y", std::ios::binary);
		f.read(reinterpret_cast<char*>(ref.data()), std::streamsize(ref.size() * sizeof(double)));
	}
	std::filesystem::remove_all(base);
	if (!ran)
		GTEST_SKIP() << "no scipy";
	for (size_t i = 0; i < x.size(); ++i)
		ASSERT_NEAR(double(y[i]), ref[i], 1e-5) << i;
	cascade.release();
	d.release();
}
