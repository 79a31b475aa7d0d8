#include "audioengine/streams/SOXResamplerHQ.h"

#include "audioengine/streams/ASampleBuffer.h"

#include <cstring>

namespace Morvellan::Resampler {

namespace {

int32 dataTypeOfCode(int32 code)
{
	switch (code)
	{
	case 2: return SOXRWrapper::kInt16;
	case 4: return SOXRWrapper::kInt32;
	case 5: return SOXRWrapper::kFloat32;
	case 6: return SOXRWrapper::kFloat64;
	default: return -1;
	}
}

template <class T>
constexpr int32 dataTypeOf()
{
	if constexpr (sizeof(T) == 2)
		return SOXRWrapper::kInt16;
	else if constexpr (sizeof(T) == 8)
		return SOXRWrapper::kFloat64;
	else
		return SOXRWrapper::kFloat32;
}

struct PoolBlock
{
	ASampleBuffer buffer;
	~PoolBlock() { ASampleBufferPool::instance().release(buffer); }
	void* get(uint64 bytes)
	{
		if (bytes == 0 || bytes > 0x7FFFFFFFu)
			return nullptr;
		ASampleBufferPool::instance().acquire(buffer, static_cast<int32>(bytes));
		return buffer.length >= bytes ? buffer.data : nullptr;
	}
};

} // namespace

SOXResamplerHQ* SOXResamplerHQ::create(int32 code, bool veryHighQuality)
{
	SOXRWrapper* wrapper = SOXRWrapper::create();
	if (!wrapper)
		return nullptr;
	auto* resampler = new SOXResamplerHQ();
	resampler->wrapper.reset(wrapper);
	wrapper->setMaxInputFrames(65536);
	wrapper->setVeryHighQuality(veryHighQuality);
	resampler->maximumBlock = kMaximumBlock;
	if (const int32 type = dataTypeOfCode(code); type >= 0)
	{
		wrapper->setDataType(type);
		resampler->sampleFormatCode = code;
	}
	return resampler;
}

SOXResamplerHQ::~SOXResamplerHQ() = default;

bool SOXResamplerHQ::setSampleFormat(int32 code)
{
	if (code == sampleFormatCode)
		return true;
	const int32 type = dataTypeOfCode(code);
	if (type < 0)
		return false;
	wrapper->setDataType(type);
	needsPrepare = true;
	sampleFormatCode = code;
	return true;
}

bool SOXResamplerHQ::setSampleRates(double source, double destination)
{
	wrapper->setSampleRates(source, destination);
	latency = static_cast<uint64>(wrapper->getBufferFrames());
	latencyToDrop = latency;
	ratio = destination / source;
	needsPrepare = true;
	return true;
}

bool SOXResamplerHQ::setNumChannels(int32 count)
{
	channels = count;
	needsPrepare = true;
	wrapper->setNumChannels(count);
	return true;
}

bool SOXResamplerHQ::prepare()
{
	needsPrepare = false;
	if (wrapper->isOpen())
		wrapper->close();
	return wrapper->open();
}

bool SOXResamplerHQ::isPrepared() { return !needsPrepare && wrapper->isOpen(); }

bool SOXResamplerHQ::reset()
{
	if (wrapper->isOpen())
		wrapper->close();
	const bool opened = wrapper->open();
	latency = static_cast<uint64>(wrapper->getBufferFrames());
	latencyToDrop = latency;
	inputTotal = 0;
	outputTotal = 0;
	exactOutputTotal = 0.0;
	return opened;
}

int32 SOXResamplerHQ::processInt16(ProcessData& data)
{
	return process(static_cast<const int16*>(data.input), static_cast<int16*>(data.output), data.numFrames, data.flush);
}

int32 SOXResamplerHQ::processFloat32(ProcessData& data)
{
	return process(static_cast<const float*>(data.input), static_cast<float*>(data.output), data.numFrames, data.flush);
}

int32 SOXResamplerHQ::processFloat64(ProcessData& data)
{
	return process(static_cast<const double*>(data.input), static_cast<double*>(data.output), data.numFrames,
	               data.flush);
}

template <class T>
void SOXResamplerHQ::pull(const T* input, T* output, size_t inputFrames, size_t outputFrames)
{
	if constexpr (sizeof(T) == 2)
		wrapper->processInt16(input, output, inputFrames, outputFrames);
	else if constexpr (sizeof(T) == 8)
		wrapper->processFloat64(input, output, inputFrames, outputFrames);
	else
		wrapper->processFloat32(input, output, inputFrames, outputFrames);
}

template <class T>
int32 SOXResamplerHQ::process(const T* input, T* output, int32 frames, bool flush)
{
	if (frames < 0 || channels < 1 || !output)
		return 0;
	const size_t c = static_cast<size_t>(channels);
	int32 result = 0;
	while (frames > maximumBlock)
	{
		const int32 n = process(input, output, maximumBlock, false);
		result += n;
		if (input)
			input += static_cast<size_t>(maximumBlock) * c;
		output += static_cast<size_t>(n) * c;
		frames -= maximumBlock;
	}
	if (!wrapper->isOpen())
	{
		wrapper->setDataType(dataTypeOf<T>());
		wrapper->open();
	}
	double x = frames * ratio;
	int64 n = static_cast<int64>(x);
	if ((exactOutputTotal + x) - static_cast<double>(outputTotal + n) > 1.0)
		n += 1;
	int64 delivered = 0;
	if (!(flush && frames == 0))
	{
		const int64 m = n > 0 ? n : 1;
		if (latencyToDrop == 0)
		{
			pull(input, output, static_cast<size_t>(frames), static_cast<size_t>(m));
			delivered = m;
		}
		else if (latencyToDrop < static_cast<uint64>(m))
		{
			PoolBlock temp;
			T* block = static_cast<T*>(temp.get(static_cast<uint64>(m) * c * sizeof(T)));
			if (!block)
				return result;
			pull(input, block, static_cast<size_t>(frames), static_cast<size_t>(m));
			delivered = m - static_cast<int64>(latencyToDrop);
			std::memcpy(output, block + latencyToDrop * c, static_cast<size_t>(delivered) * c * sizeof(T));
			x -= static_cast<double>(latencyToDrop);
			latencyToDrop = 0;
		}
		else
		{
			pull(input, output, static_cast<size_t>(frames), static_cast<size_t>(m));
			latencyToDrop -= static_cast<uint64>(m);
			x = 0.0;
		}
		inputTotal += frames;
		outputTotal += delivered;
		exactOutputTotal += x;
		if (!flush)
			return result + static_cast<int32>(delivered);
		output += static_cast<size_t>(delivered) * c;
	}

	// Push padding through so that the library releases what it holds, then drain it.
	const int64 pad = static_cast<int64>(static_cast<double>(latency) / ratio);
	int64 padded = 0;
	if (pad > 0)
	{
		PoolBlock padding;
		PoolBlock drained;
		T* padBlock = static_cast<T*>(padding.get(static_cast<uint64>(pad) * c * sizeof(T)));
		T* padOut = static_cast<T*>(drained.get((latency + 1) * c * sizeof(T)));
		if (padBlock && padOut)
		{
			for (int64 f = 0; f < pad; ++f)
			{
				for (size_t ch = 0; ch < c; ++ch)
					padBlock[static_cast<size_t>(f) * c + ch] =
						input && frames > 0 ? input[static_cast<size_t>(frames - 1) * c + ch] : T(0);
			}
			const int64 keptInput = inputTotal;
			padded = process<T>(padBlock, padOut, static_cast<int32>(pad), false);
			std::memcpy(output, padOut, static_cast<size_t>(padded) * c * sizeof(T));
			inputTotal = keptInput;
		}
	}
	const int64 rest = static_cast<int64>(static_cast<double>(inputTotal) * ratio) - outputTotal;
	if (rest > 0)
		pull<T>(nullptr, output + static_cast<size_t>(padded) * c, 0, static_cast<size_t>(rest));
	return result + static_cast<int32>(delivered + padded + (rest > 0 ? rest : 0));
}

} // namespace Morvellan::Resampler
