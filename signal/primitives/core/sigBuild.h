// The build index shared by every dispatch stub, and the macro that declares a group of
// routines in the build namespace(s) a translation unit can see.
#pragma once

#include <atomic>
#include <cstdint>

// -1 until the first sigInit, then 0 (SSE2 level), 1 (AVX), 2 (AVX2+FMA) or 3 (AVX-512).
// Read whole on every dispatched call; relaxed ordering suffices since it publishes no data.
extern std::atomic<int32_t> sigBuildIndex;

// Declares the given routines inside the build namespace. A per-build translation unit
// (compiled with SIG_NS set) sees only its own build; a shared one sees all four, which is
// what the entry table needs.
#ifdef SIG_NS
#define SIG_PER_BUILD(...) \
	namespace SIG_NS \
	{ \
	__VA_ARGS__ \
	}
#else
#define SIG_PER_BUILD(...) \
	namespace sigBuild0 \
	{ \
	__VA_ARGS__ \
	} \
	namespace sigBuild1 \
	{ \
	__VA_ARGS__ \
	} \
	namespace sigBuild2 \
	{ \
	__VA_ARGS__ \
	} \
	namespace sigBuild3 \
	{ \
	__VA_ARGS__ \
	}
#endif
