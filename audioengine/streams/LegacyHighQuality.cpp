#include "audioengine/streams/LegacyHighQuality.h"

#include "foundation/thread/Logging.h"

#include <cmath>
#include <new>

namespace Morvellan::Resampler {

namespace {

const Logging::LogCategory kTruncateCategory{"Morvellan::Resampler::truncate"};
const Logging::LogCategory kCategory{"Morvellan::Resampler::LegacyHighQuality"};

constexpr double kBeta = 8.96;

double besselI0(double x)
{
	double sum = 1.0;
	double term = 1.0;
	const double half = x / 2.0;
	for (int32 k = 1;; ++k)
	{
		const double factor = half / k;
		term *= factor * factor;
		sum += term;
		if (term < 1e-21 * sum)
			break;
	}
	return sum;
}

const double kI0Beta = besselI0(kBeta);


template <class T>
struct SampleIO;

template <>
struct SampleIO<int16>
{
	static double in(int16 v) { return v; }
	static int16 out(double v, int32& clipped, double& firstClipped)
	{
		if (v > 32767.0 || v < -32768.0)
		{
			if (clipped++ == 0)
				firstClipped = v;
			return v > 0.0 ? int16(32767) : int16(-32768);
		}
		return static_cast<int16>(v > 0.0 ? v + 0.5 : v - 0.5);
	}
};

template <>
struct SampleIO<float>
{
	static double in(float v) { return v; }
	static float out(double v, int32&, double&) { return static_cast<float>(v); }
};

template <>
struct SampleIO<double>
{
	static double in(double v) { return v; }
	static double out(double v, int32&, double&) { return v; }
};

} // namespace

LegacyHighQuality::LegacyHighQuality() {}

bool LegacyHighQuality::setSampleRates(double source, double destination)
{
	const double value = destination / source;
	if (value != ratio)
		prepared = false;
	ratio = value;
	return true;
}

bool LegacyHighQuality::setNumChannels(int32 count)
{
	if (count != channels)
		prepared = false;
	channels = count;
	return reset();
}

bool LegacyHighQuality::reset()
{
	phase = 0.0;
	inputTotal = 0;
	outputTotal = 0;
	firstBlock = true;
	return true;
}

bool LegacyHighQuality::rebuildStorage()
{
	try
	{
		histories.assign(static_cast<size_t>(channels > 0 ? channels : 0),
		                 std::vector<double>(static_cast<size_t>(capacity) + 129u, 0.0));
		frameScratch.assign(static_cast<size_t>(channels > 0 ? channels : 0), 0.0);
	}
	catch (const std::bad_alloc&)
	{
		histories.clear();
		Logging::logf<Logging::LogLevel::Debug>(Logging::getLogger(kCategory), __FILE__, __func__, __LINE__,
		                                        "Allocation error!\n");
		return false;
	}
	return true;
}

void LegacyHighQuality::buildTables(double cutoff)
{
	sinc.assign(kTableLength, 0.0);
	difference.assign(kTableLength, 0.0);
	const double omega = 2.0 * cutoff * M_PI / kPhases;
	sinc[0] = 1.0;
	for (int32 i = 1; i < kTableLength; ++i)
	{
		const double x = i * omega;
		const double r = static_cast<double>(i) / 32768.0;
		sinc[static_cast<size_t>(i)] = std::sin(x) / x * besselI0(kBeta * std::sqrt(1.0 - r * r)) / kI0Beta;
	}
	double sum = 0.0;
	for (int32 i = kPhases; i < kTableLength; i += kPhases)
		sum += sinc[static_cast<size_t>(i)];
	const double scale = 1.0 / (2.0 * sum + 1.0);
	for (double& value : sinc)
		value *= scale;
	for (int32 i = 0; i < kTableLength - 1; ++i)
		difference[static_cast<size_t>(i)] = sinc[static_cast<size_t>(i + 1)] - sinc[static_cast<size_t>(i)];
	difference[kTableLength - 1] = -sinc[kTableLength - 1];
	constexpr int32 kRow = kWing + 1;
	phaseSinc.assign(static_cast<size_t>(kPhases * kRow), 0.0);
	phaseDifference.assign(static_cast<size_t>(kPhases * kRow), 0.0);
	for (int32 p = 0; p < kPhases; ++p)
		for (int32 m = 0; m < kRow; ++m)
		{
			const int32 i = p + kPhases * m;
			if (i < kTableLength)
			{
				phaseSinc[static_cast<size_t>(p * kRow + m)] = sinc[static_cast<size_t>(i)];
				phaseDifference[static_cast<size_t>(p * kRow + m)] = difference[static_cast<size_t>(i)];
			}
		}
}

bool LegacyHighQuality::prepare()
{
	rebuildStorage();
	step = kPhases / ratio;
	buildTables(ratio < 1.0 ? 0.5 * ratio : 0.5);
	prepared = true;
	return true;
}

double LegacyHighQuality::filterAt(double position) const
{
	const int32 index = static_cast<int32>(position);
	return sinc[static_cast<size_t>(index)] + (position - index) * difference[static_cast<size_t>(index)];
}

int32 LegacyHighQuality::processInt16(ProcessData& data) { return process<int16>(data); }
int32 LegacyHighQuality::processFloat32(ProcessData& data) { return process<float>(data); }
int32 LegacyHighQuality::processFloat64(ProcessData& data) { return process<double>(data); }

template <class T>
int32 LegacyHighQuality::process(ProcessData& data)
{
	const int32 frames = data.numFrames;
	if (frames < 0 || channels < 1 || sinc.empty() || !data.output)
		return 0;
	if (frames > capacity || (data.flush && frames + kWing > capacity))
	{
		capacity = frames + 1024;
		if (!rebuildStorage())
			return 0;
	}
	if (histories.size() != static_cast<size_t>(channels))
		return 0;
	const T* in = static_cast<const T*>(data.input);
	T* out = static_cast<T*>(data.output);
	const size_t c = static_cast<size_t>(channels);
	inputTotal += frames;

	int32 write = 128;
	int32 i = 0;
	if (firstBlock)
	{
		firstBlock = false;
		for (size_t ch = 0; ch < c; ++ch)
		{
			const double first = in && frames > 0 ? SampleIO<T>::in(in[ch]) : 0.0;
			for (int32 s = 0; s < kWing; ++s)
				histories[ch][static_cast<size_t>(s)] = first;
		}
		write = kWing;
		i = kWing;
	}
	for (size_t ch = 0; ch < c; ++ch)
	{
		double* history = histories[ch].data() + write;
		if (in)
		{
			for (int32 f = 0; f < frames; ++f)
				history[f] = SampleIO<T>::in(in[static_cast<size_t>(f) * c + ch]);
		}
		else
		{
			for (int32 f = 0; f < frames; ++f)
				history[f] = 0.0;
		}
	}
	int32 end = frames;
	if (data.flush)
	{
		for (size_t ch = 0; ch < c; ++ch)
		{
			const double last = in && frames > 0 ? SampleIO<T>::in(in[static_cast<size_t>(frames - 1) * c + ch]) : 0.0;
			double* pad = histories[ch].data() + write + frames;
			for (int32 s = 0; s < kWing; ++s)
				pad[s] = last;
		}
		end = frames + kWing;
	}
	int32 cursor = kWing;
	while (phase >= kPhases && i < end)
	{
		++cursor;
		phase -= kPhases;
		++i;
	}
	int32 produced = 0;
	int32 clipped = 0;
	double firstClipped = 0.0;
	constexpr int32 kRow = kWing + 1;
	double* coef = coefficients;
	while (i < end)
	{
		// The 128 taps of this output instant, h at phi + 512 m and at 512 - phi + 512 m; the same value as
		// interpolating the table at each position.
		const double phi = phase;
		const int32 leftIndex = static_cast<int32>(phi);
		const double leftFraction = phi - leftIndex;
		const double* leftSinc = phaseSinc.data() + leftIndex * kRow;
		const double* leftDiff = phaseDifference.data() + leftIndex * kRow;
		for (int32 m = 0; m < kWing; ++m)
			coef[m] = leftSinc[m] + leftFraction * leftDiff[m];
		const double rightPosition = kPhases - phi;
		int32 rightIndex = static_cast<int32>(rightPosition);
		const double rightFraction = rightPosition - rightIndex;
		int32 shift = 0;
		if (rightIndex >= kPhases)
		{
			rightIndex -= kPhases;
			shift = 1;
		}
		const double* rightSinc = phaseSinc.data() + rightIndex * kRow + shift;
		const double* rightDiff = phaseDifference.data() + rightIndex * kRow + shift;
		for (int32 m = 0; m < kWing; ++m)
			coef[kWing + m] = rightSinc[m] + rightFraction * rightDiff[m];

		T* frame = out + static_cast<size_t>(produced) * c;
		// Each channel sums its terms in order (left wing, then right wing); the channels run side by side.
		if (c == 2)
		{
			const double* x0 = histories[0].data() + cursor;
			const double* x1 = histories[1].data() + cursor;
			double y0 = 0.0;
			double y1 = 0.0;
			for (int32 m = 0; m < kWing; ++m)
			{
				y0 += coef[m] * x0[-m];
				y1 += coef[m] * x1[-m];
			}
			for (int32 m = 0; m < kWing; ++m)
			{
				y0 += coef[kWing + m] * x0[1 + m];
				y1 += coef[kWing + m] * x1[1 + m];
			}
			frame[0] = SampleIO<T>::out(y0, clipped, firstClipped);
			frame[1] = SampleIO<T>::out(y1, clipped, firstClipped);
		}
		else
		{
			for (size_t ch = 0; ch < c; ++ch)
			{
				const double* x = histories[ch].data() + cursor;
				double y = 0.0;
				for (int32 m = 0; m < kWing; ++m)
					y += coef[m] * x[-m];
				for (int32 m = 0; m < kWing; ++m)
					y += coef[kWing + m] * x[1 + m];
				frame[ch] = SampleIO<T>::out(y, clipped, firstClipped);
			}
		}
		phase += step;
		++produced;
		while (phase >= kPhases && i < end)
		{
			++cursor;
			phase -= kPhases;
			++i;
		}
	}
	if (clipped > 0)
	{
		// Once per block: a message per sample would flood the log from a streaming thread.
		Logging::logf<Logging::LogLevel::Trace>(Logging::getLogger(kTruncateCategory), __FILE__, __func__, __LINE__,
		                                        "ALSampleRateConverter::convertHighQuality16: %f Truncation! (%d samples)\n",
		                                        firstClipped, clipped);
	}
	for (size_t ch = 0; ch < c; ++ch)
	{
		double* history = histories[ch].data();
		for (int32 s = 0; s < 2 * kWing; ++s)
			history[s] = history[cursor - kWing + s];
	}
	const int64 before = outputTotal;
	outputTotal += produced;
	if (data.flush)
	{
		const int64 expected = static_cast<int64>(static_cast<double>(inputTotal) * ratio);
		if (outputTotal > expected)
		{
			const int64 answer = expected - before;
			return answer > 0 ? static_cast<int32>(answer) : 0;
		}
	}
	return produced;
}

} // namespace Morvellan::Resampler
