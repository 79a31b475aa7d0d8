// The state record of a biquad IIR cascade. The set-up lays it out inside memory the caller
// provides; its pointers lead into that same block, so a set-up state must never be moved.
#pragma once

#include <cstdint>

// Kind identifiers, the record's first field.
constexpr uint32_t sigIirIdBiquadF32 = 0x49493032;
constexpr uint32_t sigIirIdBiquadF64 = 0x49493134;

struct sigIirState
{
	uint32_t id;
	void* taps;          // 5 per biquad: b0, b1, b2, a1, a2, each divided by a0
	void* delayLine;     // 2 per biquad: s1, s2 of the transposed direct form II
	int32_t delayLineLen;
	void* feedForward;   // per biquad b0, b1, b2, each repeated to fill 16 bytes
	void* poles;         // 20 per biquad: the four-output recursion weights
	int32_t numBiquads;
	void* work;          // 1024 elements of scratch for one block's feed-forward values
};
