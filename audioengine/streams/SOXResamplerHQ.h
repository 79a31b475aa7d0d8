// Quality 2: libsoxr through one wrapper stream, asking per block for the frames that keep the output on
// the exact rate ratio, dropping the wrapper's leading silence and draining the library at the end.
#pragma once

#include "audioengine/streams/Resampler.h"
#include "audioengine/streams/SOXRWrapper.h"

#include <memory>

namespace Morvellan::Resampler {

class SOXResamplerHQ : public IResampler
{
public:
	static constexpr int32 kMaximumBlock = 65408;

	// Null when libsoxr is not available.
	static SOXResamplerHQ* create(int32 sampleFormatCode, bool veryHighQuality);
	~SOXResamplerHQ() override;

	bool setSampleFormat(int32 code);
	bool setSampleRates(double source, double destination) override;
	bool setNumChannels(int32 channels) override;
	bool prepare() override;
	bool isPrepared() override;
	// Starts a new stream: the wrapper is reopened, the leading silence is dropped again and the totals
	// start from zero, so nothing of the previous position plays after a locate.
	bool reset() override;
	int32 processInt16(ProcessData& data) override;
	int32 processFloat32(ProcessData& data) override;
	int32 processFloat64(ProcessData& data) override;

	int64 getInputTotal() const { return inputTotal; }
	int64 getOutputTotal() const { return outputTotal; }
	uint64 getLatency() const { return latency; }

private:
	SOXResamplerHQ() = default;
	template <class T>
	int32 process(const T* input, T* output, int32 frames, bool flush);
	template <class T>
	void pull(const T* input, T* output, size_t inputFrames, size_t outputFrames);

	std::unique_ptr<ISOXRWrapper> wrapper;
	uint64 latency = 0;
	uint64 latencyToDrop = 0;
	int64 inputTotal = 0;
	int64 outputTotal = 0;
	double exactOutputTotal = 0.0;
	int32 channels = 0;
	int32 sampleFormatCode = 0;
	double ratio = 0.0;
	int32 maximumBlock = kMaximumBlock;
	bool needsPrepare = true;
};

} // namespace Morvellan::Resampler
