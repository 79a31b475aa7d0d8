// FIR filter tool of up to MaxTaps taps on the signal primitives' FIR filter, always in the
// direct form, sized once for the full tap capacity.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "signal/dsp/BaseDynamicTool.h"
#include "signal/dsp/DspFamily.h"

namespace Morvellan::DSP::Tool::Filter {

template <int MaxTaps, typename T>
class FIRFilter : public BaseDynamicTool
{
	static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
	static constexpr int32_t kMaxTaps = MaxTaps;
	static constexpr int32_t kDataType = std::is_same_v<T, float> ? 13 : 19;
	static constexpr int32_t kDirectForm = 1;

	FIRFilter() = default;
	~FIRFilter() override { freeBlocks(); }

	// true on failure (no memory, or a tap count outside 1..MaxTaps: no filter set-up is then built).
	bool initialize() override
	{
		initialised = true;
		std::memset(delayLine, 0, sizeof delayLine);
		int specSize = 0, bufSize = 0;
		sigFirGetBufferSizes(MaxTaps, kDataType, &specSize, &bufSize);
		freeBlocks();
		initSignalPrimitivesOnce();
		workBuffer = bufSize > 0 ? sigMallocBytes(bufSize) : nullptr;
		spec = specSize > 0 ? sigMallocBytes(specSize) : nullptr;
		if ((bufSize > 0 && workBuffer == nullptr) || (specSize > 0 && spec == nullptr))
			return true;
		return !buildSpec();
	}
	int release() override
	{
		freeBlocks();
		initialised = false;
		return 0;
	}
	void reset() override { std::memset(delayLine, 0, sizeof delayLine); }

	// Rebuilds the filter set-up for count taps (copied, or zeros when null); false (nothing changed)
	// for a count outside 1..MaxTaps.
	bool setTaps(const T* newTaps, int32_t count)
	{
		if (count < 1 || count > MaxTaps)
			return false;
		tapsCount = count;
		if (newTaps != nullptr)
			std::memcpy(taps, newTaps, size_t(count) * sizeof(T));
		else
			std::memset(taps, 0, size_t(count) * sizeof(T));
		return buildSpec();
	}

	// Real-time: filters n samples, continuing from the delay line of the previous call.
	sigStatus filter(const T* src, T* dst, int32_t n)
	{
		if (!specValid)
			return sigErrNullPointer;
		if constexpr (std::is_same_v<T, float>)
			return sigFirFilterF32(src, dst, n, spec, delayLine, delayLine, workBuffer);
		else
			return sigFirFilterF64(src, dst, n, spec, delayLine, delayLine, workBuffer);
	}

	bool isValid() const { return specValid; }

	int32_t maxBlock = 0;
	int32_t algorithm = kDirectForm;
	int32_t tapsCount = 0;
	// Aligned: the primitives copy the delay line in and out on every call.
	alignas(64) T taps[MaxTaps] = {};
	alignas(64) T delayLine[MaxTaps - 1] = {};

private:
	bool buildSpec()
	{
		specValid = false;
		if (spec == nullptr || tapsCount < 1 || tapsCount > MaxTaps)
			return false;
		sigStatus st;
		if constexpr (std::is_same_v<T, float>)
			st = sigFirInitF32(taps, tapsCount, algorithm, spec);
		else
			st = sigFirInitF64(taps, tapsCount, algorithm, spec);
		specValid = st == sigOk;
		return specValid;
	}
	void freeBlocks()
	{
		if (workBuffer != nullptr)
			sigFree(workBuffer);
		if (spec != nullptr)
			sigFree(spec);
		workBuffer = spec = nullptr;
		specValid = false;
	}

	uint8_t* workBuffer = nullptr;
	uint8_t* spec = nullptr;
	bool specValid = false;
};

} // namespace Morvellan::DSP::Tool::Filter
