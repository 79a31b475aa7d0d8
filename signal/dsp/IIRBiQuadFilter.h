// A cascade of N biquad sections run by the signal primitives' IIR routines.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "signal/dsp/BaseDynamicTool.h"
#include "signal/dsp/DspFamily.h"

namespace Morvellan::DSP::Tool::Filter {

template <int N, typename T>
class IIRBiQuadFilter : public BaseDynamicTool
{
	static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
	static constexpr int kSections = N;

	IIRBiQuadFilter() = default;
	~IIRBiQuadFilter() override { freeState(); }

	// true on failure: the state memory could not be had, or a section's b0 or a0 is 0 (the
	// primitives refuse such a cascade; it is then left without a state).
	bool initialize() override
	{
		initialised = true;
		std::memset(delayLine, 0, sizeof delayLine);
		int size = 0;
		stateSize(&size);
		freeState();
		if (size > 0)
		{
			initSignalPrimitivesOnce();
			stateMemory = sigMallocBytes(size);
			if (stateMemory == nullptr)
				return true;
		}
		return build(taps, delayLine) != 0;
	}
	int release() override
	{
		freeState();
		initialised = false;
		return 0;
	}
	// Restarts from silence with the current taps.
	void reset() override
	{
		std::memset(delayLine, 0, sizeof delayLine);
		build(taps, delayLine);
	}

	// Loads 6 N taps (b0, b1, b2, a0, a1, a2 per section) keeping the filter memory. A set the
	// primitives refuse leaves the previous taps and state running; the result is then false.
	bool setTaps(const T* newTaps)
	{
		T current[2 * N];
		if (state != nullptr)
			getDelayLine(current);
		else
			std::memcpy(current, delayLine, sizeof current);
		if (stateMemory == nullptr || build(newTaps, current) != 0)
			return false;
		std::memcpy(taps, newTaps, sizeof taps);
		std::memcpy(delayLine, current, sizeof delayLine);
		return true;
	}

	// Real-time: runs the cascade over n samples, in place allowed.
	sigStatus filter(const T* src, T* dst, int32_t n)
	{
		if (state == nullptr)
			return sigErrNullPointer;
		if constexpr (std::is_same_v<T, float>)
			return sigIirFilterF32(src, dst, n, state);
		else
			return sigIirFilterF64(src, dst, n, state);
	}

	void getDelayLine(T* dst) const
	{
		if constexpr (std::is_same_v<T, float>)
			sigIirGetDelayLineF32(state, dst);
		else
			sigIirGetDelayLineF64(state, dst);
	}

	// Clears the memory with the current taps (after a subnormal tail).
	void clearMemory()
	{
		std::memset(delayLine, 0, sizeof delayLine);
		build(taps, delayLine);
	}

	int32_t maxBlock = 1024;
	T taps[6 * N] = {};
	T delayLine[2 * N] = {};

	const sigIirState* getState() const { return state; }

private:
	static void stateSize(int* size)
	{
		if constexpr (std::is_same_v<T, float>)
			sigIirBiquadGetStateSizeF32(N, size);
		else
			sigIirBiquadGetStateSizeF64(N, size);
	}
	// The primitives check every section before writing: a refused set leaves the old state.
	sigStatus build(const T* t, const T* dl)
	{
		if (stateMemory == nullptr)
			return sigErrNullPointer;
		sigIirState* s = nullptr;
		sigStatus st;
		if constexpr (std::is_same_v<T, float>)
			st = sigIirBiquadInitF32(&s, t, N, dl, stateMemory);
		else
			st = sigIirBiquadInitF64(&s, t, N, dl, stateMemory);
		if (st == sigOk)
			state = s;
		return st;
	}
	void freeState()
	{
		if (stateMemory != nullptr)
			sigFree(stateMemory);
		stateMemory = nullptr;
		state = nullptr;
	}

	uint8_t* stateMemory = nullptr;
	sigIirState* state = nullptr;
};

} // namespace Morvellan::DSP::Tool::Filter
