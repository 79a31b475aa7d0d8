// The libsoxr binding, its wrapper stream and the quality-2 resampler.
#include "audioengine/streams/SOXResamplerHQ.h"

#include "foundation/base/threads/OneTimeProcedure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Resampler;

namespace {

class Soxr : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!SOXRDynLibrary::instance().isAvailable())
			GTEST_SKIP() << "libsoxr.so.0 is not installed";
	}
	void TearDown() override { SOXRDynLibrary::reloadForTesting(SOXRDynLibrary::kSoname); }

	static std::unique_ptr<SOXResamplerHQ> make(int32 code, int32 channels, double from, double to)
	{
		std::unique_ptr<SOXResamplerHQ> resampler(SOXResamplerHQ::create(code, true));
		resampler->setSampleRates(from, to);
		resampler->setNumChannels(channels);
		resampler->prepare();
		return resampler;
	}
};

} // namespace

TEST_F(Soxr, BufferFramesAndCapacity)
{
	std::unique_ptr<SOXRWrapper> wrapper(SOXRWrapper::create());
	wrapper->setSampleRates(44100, 48000);
	EXPECT_EQ(wrapper->getBufferFrames(), 4096);
	wrapper->setSampleRates(48000, 44100);
	EXPECT_EQ(wrapper->getBufferFrames(), 2048);
	wrapper->setSteepFilter(true);
	wrapper->setSampleRates(44100, 48000);
	EXPECT_EQ(wrapper->getBufferFrames(), 16384);
	wrapper->setSteepFilter(false);
	wrapper->setSampleRates(44100, 48000);
	EXPECT_FALSE(wrapper->open()); // no maximum input frames yet
	wrapper->setMaxInputFrames(65536);
	ASSERT_TRUE(wrapper->open());
	EXPECT_EQ(wrapper->getOutputCapacity(), 76452u);
	EXPECT_FALSE(wrapper->open());

	// Exactly the frames asked for; a zero-frame call only pulls.
	std::vector<float> in(4096, 0.5f), out(8192, 7.0f);
	wrapper->processFloat32(in.data(), out.data(), 4096, 4096);
	EXPECT_EQ(out[0], 0.0f);
	EXPECT_EQ(out[4095], 0.0f);
	wrapper->processFloat32(in.data(), out.data(), 0, 100);
	EXPECT_NEAR(out[99], 0.5f, 0.01f);
}

TEST_F(Soxr, FrameAccountingOverAStream)
{
	auto resampler = make(2, 1, 44100, 48000);
	std::vector<int16> input(4096);
	for (size_t i = 0; i < input.size(); ++i)
		input[i] = static_cast<int16>(10000.0 * std::sin(0.05 * static_cast<double>(i)));
	std::vector<int16> output(20000);
	ProcessData first{input.data(), output.data(), 4096, false};
	EXPECT_EQ(resampler->processInt16(first), 362);
	int64 total = 362;
	const double ratio = 48000.0 / 44100.0;
	for (int32 block = 1; block < 50; ++block)
	{
		ProcessData data{input.data(), output.data(), 4096, false};
		const int32 n = resampler->processInt16(data);
		EXPECT_TRUE(n == 4458 || n == 4459) << n;
		total += n;
		EXPECT_NEAR(static_cast<double>(total), (block + 1) * 4096.0 * ratio - 4096.0, 1.0);
	}
	ProcessData flush{nullptr, output.data(), 0, true};
	total += resampler->processInt16(flush);
	EXPECT_EQ(total, static_cast<int64>(204800.0 * ratio));
}

TEST_F(Soxr, LongFlushingBlockAndReset)
{
	auto resampler = make(5, 1, 44100, 48000);
	std::vector<float> input(100000, 0.25f);
	std::vector<float> output(250000);
	ProcessData data{input.data(), output.data(), 100000, true};
	EXPECT_EQ(resampler->processFloat32(data), 108843);
	EXPECT_NEAR(output[50000], 0.25f, 1e-4f);

	// After a reset the next stream starts time-aligned again, with none of the old tail.
	resampler->reset();
	std::vector<float> silence(4096, 0.0f);
	ProcessData next{silence.data(), output.data(), 4096, false};
	EXPECT_EQ(resampler->processFloat32(next), 362);
	for (int32 i = 0; i < 362; ++i)
		ASSERT_EQ(output[static_cast<size_t>(i)], 0.0f) << i;
	EXPECT_EQ(resampler->getInputTotal(), 4096);
}

TEST_F(Soxr, HiddenLibraryFallsBack)
{
	EXPECT_EQ(ALSampleRateConverter::getHighQualityLevel(), 2);
	EXPECT_EQ(ALSampleRateConverter::getInputFramesFor(1000, 2, true, 44100, 48000), 4682);
	SOXRDynLibrary::reloadForTesting("libsoxr-not-here.so.0");
	EXPECT_EQ(ALSampleRateConverter::getHighQualityLevel(), 1);
	ALSampleRateConverter converter(2, 5, 2, 44100, 48000);
	EXPECT_EQ(converter.getQuality(), 1);
	EXPECT_NE(converter.getResampler(), nullptr);
}

// The library is loaded while the program starts, before any resampler asks for it.
TEST(SoxrStartUp, InitialisationLoadsLibrary)
{
	SOXRDynLibrary& library = SOXRDynLibrary::instance();
	library.unload();
	SOXRDynLibrary::reloadForTesting(SOXRDynLibrary::kSoname);
	EXPECT_FALSE(library.isLoaded());
	ASSERT_TRUE(OneTimeProcedure::runInitProcedures(50));
	EXPECT_EQ(library.isLoaded(), std::ifstream("/usr/lib/x86_64-linux-gnu/libsoxr.so.0").good());
}
