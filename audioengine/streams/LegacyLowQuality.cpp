#include "audioengine/streams/LegacyLowQuality.h"

#include "foundation/thread/Logging.h"

#include <cmath>

namespace Morvellan::Resampler {

namespace {

const Logging::LogCategory kLogCategory{"Morvellan::Resampler::LegacyLowQuality"};

template <class T>
inline T fromDouble(double value)
{
	return static_cast<T>(value); // int16: the fraction is dropped, toward zero
}

} // namespace

bool LegacyLowQuality::setSampleRates(double source, double destination)
{
	step = source / destination;
	return true;
}

bool LegacyLowQuality::setNumChannels(int32 count)
{
	previous.assign(count > 0 ? static_cast<size_t>(count) : 0u, 0.0);
	pending.assign(previous.size(), 0.0);
	scratch.assign(previous.size(), 0.0);
	channels = count > 0 ? count : 0;
	return reset();
}

bool LegacyLowQuality::prepare()
{
	reset();
	prepared = !previous.empty() && step > 0.0;
	return true;
}

bool LegacyLowQuality::reset()
{
	for (double& value : previous)
		value = 0.0;
	hasPrevious = false;
	position = 1.0;
	return !previous.empty();
}

int32 LegacyLowQuality::processInt16(ProcessData& data) { return process<int16>(data); }
int32 LegacyLowQuality::processFloat32(ProcessData& data) { return process<float>(data); }
int32 LegacyLowQuality::processFloat64(ProcessData& data) { return process<double>(data); }

template <class T>
int32 LegacyLowQuality::process(ProcessData& data)
{
	if (data.numFrames < 1 || channels < 1 || !data.input || !data.output || !(step > 0.0))
		return 0;
	const T* in = static_cast<const T*>(data.input);
	T* out = static_cast<T*>(data.output);
	if (step < 1.0)
		return upsample(in, out, data.numFrames);
	if (step < 2.0)
		return downsampleBelowTwo(in, out, data.numFrames);
	return downsampleByTwoOrMore(in, out, data.numFrames);
}

template <class T>
int32 LegacyLowQuality::upsample(const T* in, T* out, int32 frames)
{
	const size_t c = static_cast<size_t>(channels);
	int32 produced = 0;
	double p = position;
	for (int32 k = 0; k < frames; ++k)
	{
		const T* current = in + static_cast<size_t>(k) * c;
		const T* before = k > 0 ? in + static_cast<size_t>(k - 1) * c : nullptr;
		while (p < 1.0)
		{
			T* frame = out + static_cast<size_t>(produced) * c;
			for (size_t ch = 0; ch < c; ++ch)
			{
				const double b = before ? static_cast<double>(before[ch]) : previous[ch];
				frame[ch] = fromDouble<T>((1.0 - p) * b + p * static_cast<double>(current[ch]));
			}
			++produced;
			p += step;
		}
		p -= 1.0;
	}
	const T* last = in + static_cast<size_t>(frames - 1) * c;
	for (size_t ch = 0; ch < c; ++ch)
		previous[ch] = static_cast<double>(last[ch]);
	position = p;
	return produced;
}

template <class T>
int32 LegacyLowQuality::downsampleBelowTwo(const T* in, T* out, int32 frames)
{
	// Every output is written one output late, so that an in-place call has read the input frames an
	// output overwrites before it is written.
	const size_t c = static_cast<size_t>(channels);
	const double increment = step - 1.0;
	double p = position;
	int32 written = 0;
	bool held = false;
	bool firstHeld = false;
	auto flushHeld = [&] {
		if (!held)
			return;
		T* frame = out + static_cast<size_t>(written) * c;
		for (size_t ch = 0; ch < c; ++ch)
			frame[ch] = fromDouble<T>(pending[ch]);
		++written;
		held = false;
		firstHeld = false;
	};
	auto emit = [&](const double* a, const T* aFrame, const T* bFrame, double weight) {
		std::vector<double>& next = pending;
		// Compute into locals before releasing the held output: it may sit on these inputs.
		double* target = scratch.data();
		for (size_t ch = 0; ch < c; ++ch)
		{
			const double first = a ? a[ch] : static_cast<double>(aFrame[ch]);
			target[ch] = (1.0 - weight) * first + weight * static_cast<double>(bFrame[ch]);
		}
		flushHeld();
		for (size_t ch = 0; ch < c; ++ch)
			next[ch] = target[ch];
		held = true;
	};

	if (hasPrevious && p < 1.0)
	{
		emit(previous.data(), nullptr, in, p);
		firstHeld = true;
		p += increment;
	}
	int32 k = 0;
	bool lastWasMove = false;
	while (k < frames - 1)
	{
		while (p < 1.0 && k < frames - 1)
		{
			emit(nullptr, in + static_cast<size_t>(k) * c, in + static_cast<size_t>(k + 1) * c, p);
			p += increment;
			++k;
			lastWasMove = false;
		}
		if (p >= 1.0)
		{
			flushHeld();
			++k;
			p -= 1.0;
			lastWasMove = true;
		}
	}
	if (firstHeld)
		Logging::logf<Logging::LogLevel::Debug>(Logging::getLogger(kLogCategory), __FILE__, __func__, __LINE__, "very rare case\n");
	if (lastWasMove)
	{
		flushHeld();
		hasPrevious = false;
	}
	else
	{
		// Read the last frame before the held output may overwrite it.
		const T* last = in + static_cast<size_t>(frames - 1) * c;
		std::vector<double>& store = previous;
		double* copy = scratch.data();
		for (size_t ch = 0; ch < c; ++ch)
			copy[ch] = static_cast<double>(last[ch]);
		flushHeld();
		for (size_t ch = 0; ch < c; ++ch)
			store[ch] = copy[ch];
		hasPrevious = true;
	}
	position = p;
	return written;
}

template <class T>
int32 LegacyLowQuality::downsampleByTwoOrMore(const T* in, T* out, int32 frames)
{
	const size_t c = static_cast<size_t>(channels);
	double p = position;
	int32 produced = 0;
	if (p < 0.0 && hasPrevious)
	{
		for (size_t ch = 0; ch < c; ++ch)
			out[ch] = fromDouble<T>((-p) * previous[ch] + (1.0 + p) * static_cast<double>(in[ch]));
		++produced;
		p += step;
	}
	for (double k = std::floor(p); k < frames - 1; k = std::floor(p))
	{
		if (k < 0.0)
		{
			p += step;
			continue;
		}
		const size_t index = static_cast<size_t>(k);
		const T* a = in + index * c;
		const T* b = a + c;
		const double w = p - k;
		T* frame = out + static_cast<size_t>(produced) * c;
		for (size_t ch = 0; ch < c; ++ch)
			frame[ch] = fromDouble<T>((1.0 - w) * static_cast<double>(a[ch]) + w * static_cast<double>(b[ch]));
		++produced;
		p += step;
	}
	hasPrevious = p < frames;
	const T* last = in + static_cast<size_t>(frames - 1) * c;
	for (size_t ch = 0; ch < c; ++ch)
		previous[ch] = static_cast<double>(last[ch]);
	p -= frames;
	position = p;
	return produced;
}

} // namespace Morvellan::Resampler
