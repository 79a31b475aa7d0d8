// High-quality 44.1 to 48 kHz reads against the reference polyphase resampler of SciPy (160/147).
#include "audioengine/streams/AudioAccessor.h"
#include "audioengine/streams/tests/TestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Morvellan;
using Morvellan::Testing::TestStream;

namespace {

const char* const kPython = "/usr/bin/python3";

// Resamples the float32 input file by 160/147 and writes float64 output; prints the reference's own
// largest error against the exact tones (given as frequency, amplitude, phase triples) over the middle.
const char* const kScript = R"(
import sys, numpy as np, scipy.signal as ss
src, dst, spec = sys.argv[1], sys.argv[2], sys.argv[3]
x = np.fromfile(src, dtype=np.float32).astype(np.float64)
y = ss.resample_poly(x, 160, 147)
y.tofile(dst)
tones = np.array([float(v) for v in spec.split(',')]).reshape(-1, 3)
t = np.arange(len(y)) / 48000.0
exact = sum(a * np.sin(2 * np.pi * f * t + p) for f, a, p in tones)
mid = slice(4000, len(y) - 4000)
print(np.max(np.abs(y[mid] - exact[mid])))
)";

bool scipyAvailable()
{
	if (::access(kPython, X_OK) != 0)
		return false;
	const std::string command = std::string(kPython) + " -c \"import scipy.signal, numpy\" >/dev/null 2>&1";
	return std::system(command.c_str()) == 0;
}

struct Released
{
	void operator()(FObject* object) const { object->release(); }
};

} // namespace

TEST(ScipyCrossCheck, HighQualityMatchesResamplePoly)
{
	if (ALSampleRateConverter::getHighQualityLevel() != 2)
		GTEST_SKIP() << "libsoxr.so.0 is not installed";
	if (!scipyAvailable())
		GTEST_SKIP() << "python3 with scipy is not installed at /usr/bin/python3";

	// A mixture of tones at random frequencies, levels and phases, all inside the pass band.
	std::mt19937 random(25);
	std::uniform_real_distribution<double> frequencyOf(40.0, 16000.0), levelOf(0.02, 0.12), phaseOf(0.0, 6.28);
	std::vector<double> tones;
	for (int i = 0; i < 12; ++i)
		tones.insert(tones.end(), {frequencyOf(random), levelOf(random), phaseOf(random)});

	const int64 frames = 44100;
	std::unique_ptr<TestStream, Released> stream(new TestStream(44100.0f, 32, 2, 1, frames));
	std::vector<float> input(static_cast<size_t>(frames));
	for (int64 f = 0; f < frames; ++f)
	{
		double v = 0.0;
		for (size_t k = 0; k < tones.size(); k += 3)
			v += tones[k + 1] * std::sin(2.0 * M_PI * tones[k] * static_cast<double>(f) / 44100.0 + tones[k + 2]);
		input[static_cast<size_t>(f)] = static_cast<float>(v);
		std::memcpy(stream->sample(0, f), &input[static_cast<size_t>(f)], 4);
	}

	const std::filesystem::path folder = std::filesystem::temp_directory_path();
	const std::string stem = "streams-scipy-" + std::to_string(::getpid());
	const std::filesystem::path inPath = folder / (stem + ".in"), outPath = folder / (stem + ".out"),
	                            scriptPath = folder / (stem + ".py");
	std::ofstream(inPath, std::ios::binary).write(reinterpret_cast<const char*>(input.data()),
	                                              static_cast<std::streamsize>(input.size() * 4));
	std::ofstream(scriptPath) << kScript;
	std::string spec;
	for (double v : tones)
		spec += (spec.empty() ? "" : ",") + std::to_string(v);
	const std::string command = std::string(kPython) + " " + scriptPath.string() + " " + inPath.string() + " " +
	                            outPath.string() + " " + spec;
	FILE* pipe = ::popen(command.c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	double referenceError = -1.0;
	const int scanned = std::fscanf(pipe, "%lf", &referenceError);
	::pclose(pipe);
	std::ifstream outFile(outPath, std::ios::binary | std::ios::ate);
	const auto outBytes = static_cast<size_t>(std::max<std::streamoff>(outFile.tellg(), 0));
	std::vector<double> reference(outBytes / 8);
	outFile.seekg(0);
	outFile.read(reinterpret_cast<char*>(reference.data()), static_cast<std::streamsize>(reference.size() * 8));
	std::filesystem::remove(inPath);
	std::filesystem::remove(outPath);
	std::filesystem::remove(scriptPath);
	ASSERT_EQ(scanned, 1);
	ASSERT_EQ(reference.size(), 48000u);

	std::unique_ptr<AudioAccessor, Released> accessor(stream->createAccessor());
	accessor->setSampleRate(48000.0f);
	std::vector<float> output;
	std::vector<float> block(4096);
	const int32 sizes[] = {4096, 1000, 333, 2048};
	for (int32 i = 0; output.size() < reference.size(); ++i)
	{
		const int32 n = accessor->read(sizes[i % 4], block.data());
		ASSERT_GT(n, 0);
		output.insert(output.end(), block.begin(), block.begin() + n);
	}

	// Away from both ends the two resamplers differ by no more than the reference's own error.
	double worst = 0.0;
	for (size_t f = 4000; f < reference.size() - 4000; ++f)
		worst = std::max(worst, std::abs(static_cast<double>(output[f]) - reference[f]));
	EXPECT_LT(referenceError, 0.01);
	EXPECT_LE(worst, referenceError * 1.05 + 1e-5) << "reference error " << referenceError;
}
