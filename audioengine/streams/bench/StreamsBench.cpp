// Time ratios of the accessor's write path against the bare converter, and of the three resampling
// qualities against libsoxr called directly and libsamplerate. Run by `make bench` only.
#include "audioengine/kernels/ConversionKernels.h"
#include "audioengine/streams/AudioAccessor.h"
#include "audioengine/streams/AudioMemoryStream.h"
#include "audioengine/streams/Resampler.h"

#include <samplerate.h>
#include <soxr.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Morvellan;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per run: the best of several runs.
double best(const std::function<void()>& run, int32 repeats = 7)
{
	run();
	double result = 1e30;
	for (int32 i = 0; i < repeats; ++i)
	{
		const auto start = Clock::now();
		run();
		result = std::min(result, std::chrono::duration<double>(Clock::now() - start).count());
	}
	return result;
}

void report(const char* name, double ours, double reference, double goal, double bar)
{
	const double ratio = ours / reference;
	std::printf("%-48s %8.3f ms vs %8.3f ms  ratio %.2f  (goal <= %.1f, bar <= %.1f) %s\n", name, ours * 1e3,
	            reference * 1e3, ratio, goal, bar, ratio <= bar ? "ok" : "OVER BAR");
}

// A stream that takes frames and drops them, so that only the conversion is timed.
class SinkStream : public AudioStream
{
public:
	class Access : public AudioAccessStream
	{
	public:
		int32 read(int32, void*) override { return 0; }
		int32 write(int32 frames, void*) override { return frames; }
		int64 seek(int64 position) override { return position; }
		int64 getPosition() override { return 0; }
		bool finish() override { return true; }
		void release() override {}
	};
	SinkStream() { access.stream = this; }
	CmObject* clone() const override { return nullptr; }
	AudioAccessStream* createAccessStream(int32) override { return &access; }
	AudioAccessStream* openAccessStream(int32) override { return &access; }
	int32 getChannelCount() const override { return 64; }
	float getSampleRate() const override { return 48000.0f; }
	int32 getFrameSize() const override { return 64 * 3; }
	Access access;
};

void benchWrite()
{
	constexpr int32 kFrames = 512;
	constexpr int32 kBlocks = 94; // about one second at 48 kHz
	std::vector<float> input(64 * kFrames);
	for (size_t i = 0; i < input.size(); ++i)
		input[i] = static_cast<float>(std::sin(0.001 * static_cast<double>(i)));
	std::vector<uint8> output(64 * 3 * kFrames);
	SinkStream* sink = new SinkStream();
	AudioAccessor* accessor = new AudioAccessor(sink, kAudioOpenWrite, false);
	accessor->setFormatCode(5);
	const double ours = best([&] {
		for (int32 b = 0; b < kBlocks; ++b)
			accessor->write(kFrames, input.data(), false);
	});
	const double reference = best([&] {
		for (int32 b = 0; b < kBlocks; ++b)
			Kernels::convertFloatToInt24(input.data(), output.data(), 64 * kFrames, false, 1.0f);
	});
	report("64 ch float -> Int24, accessor write", ours, reference, 1.1, 1.3);
	accessor->release();
	sink->release();
}

constexpr int32 kBlock = 4096;
constexpr int32 kBlocks = 100;

std::vector<float> stereoInput()
{
	std::vector<float> input(2 * kBlock);
	for (int32 f = 0; f < kBlock; ++f)
		for (int32 c = 0; c < 2; ++c)
			input[static_cast<size_t>(2 * f + c)] = static_cast<float>(0.5 * std::sin(0.01 * f + c));
	return input;
}

double runQuality(int32 quality, const std::vector<float>& input, std::vector<float>& output)
{
	return best([&] {
		ALSampleRateConverter converter(2, 5, quality, 44100.0, 48000.0);
		converter.prepare();
		for (int32 b = 0; b < kBlocks; ++b)
			converter.processFloat32(input.data(), output.data(), kBlock, false);
	}, 3);
}

void benchResamplers()
{
	const std::vector<float> input = stereoInput();
	std::vector<float> output(2 * 20000);

	if (ALSampleRateConverter::getHighQualityLevel() == 2)
	{
		const double ours = runQuality(2, input, output);
		const double reference = best([&] {
			soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
			soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
			soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
			soxr_t stream = soxr_create(44100.0, 48000.0, 2, nullptr, &io, &quality, &runtime);
			for (int32 b = 0; b < kBlocks; ++b)
			{
				size_t done = 0;
				size_t produced = 0;
				soxr_process(stream, input.data(), kBlock, &done, output.data(), 20000, &produced);
			}
			soxr_delete(stream);
		}, 3);
		report("stereo 44.1->48k, quality 2 vs libsoxr", ours, reference, 1.1, 1.5);
	}
	else
		std::printf("quality 2 skipped: libsoxr.so.0 not loadable\n");

	auto samplerate = [&](int type) {
		return best([&] {
			int error = 0;
			SRC_STATE* state = src_new(type, 2, &error);
			for (int32 b = 0; b < kBlocks; ++b)
			{
				SRC_DATA data{};
				data.data_in = input.data();
				data.data_out = output.data();
				data.input_frames = kBlock;
				data.output_frames = 20000;
				data.src_ratio = 48000.0 / 44100.0;
				src_process(state, &data);
			}
			src_delete(state);
		}, 3);
	};
	report("stereo 44.1->48k, quality 1 vs SRC_SINC_MEDIUM", runQuality(1, input, output),
	       samplerate(SRC_SINC_MEDIUM_QUALITY), 1.5, 3.0);
	report("stereo 44.1->48k, quality 0 vs SRC_LINEAR", runQuality(0, input, output), samplerate(SRC_LINEAR), 1.0,
	       2.0);
}

} // namespace

int main()
{
	benchWrite();
	benchResamplers();
	return 0;
}
