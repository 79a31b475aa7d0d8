// Biquad cascades in every build: state sizes and layout, set-up failures, the delay line,
// bit-exact agreement with a plain evaluator of the filtering paths, and scipy as an outside
// reference for the filter itself.
#include "signal/primitives/sigPrimitives.h"
#include "signal/primitives/vector/sigIirBiquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

template <typename T>
struct BiquadOps
{
	sigStatus (*size)(int, int*);
	sigStatus (*init)(sigIirState**, const T*, int, const T*, uint8_t*);
	sigStatus (*delay)(const sigIirState*, T*);
	sigStatus (*filter)(const T*, T*, int, sigIirState*);
};

#define SIG_BIQUAD_OPS(ns, suffix) \
	{ns::sigIirBiquadGetStateSize##suffix, ns::sigIirBiquadInit##suffix, ns::sigIirGetDelayLine##suffix, ns::sigIirFilter##suffix}

const BiquadOps<float> kOpsF32[4] = {SIG_BIQUAD_OPS(sigBuild0, F32), SIG_BIQUAD_OPS(sigBuild1, F32),
	SIG_BIQUAD_OPS(sigBuild2, F32), SIG_BIQUAD_OPS(sigBuild3, F32)};
const BiquadOps<double> kOpsF64[4] = {SIG_BIQUAD_OPS(sigBuild0, F64), SIG_BIQUAD_OPS(sigBuild1, F64),
	SIG_BIQUAD_OPS(sigBuild2, F64), SIG_BIQUAD_OPS(sigBuild3, F64)};

template <typename T>
const BiquadOps<T>& ops(int build)
{
	if constexpr (sizeof(T) == 4)
		return kOpsF32[build];
	else
		return kOpsF64[build];
}

// State memory of exactly the reported size at a chosen distance past a 32-byte boundary, with
// a guard pattern after it.
struct StateMemory
{
	static constexpr int kGuard = 64;
	StateMemory(int size, int misalign) : bytes(size)
	{
		// aligned_alloc wants a multiple of the alignment.
		const size_t total = (size_t(size) + 128 + kGuard + 63) / 64 * 64;
		block = static_cast<uint8_t*>(std::aligned_alloc(64, total));
		memory = block + misalign;
		std::memset(block, 0xa5, total);
	}
	~StateMemory() { std::free(block); }
	StateMemory(const StateMemory&) = delete;
	StateMemory& operator=(const StateMemory&) = delete;
	bool guardIntact() const
	{
		for (int i = 0; i < kGuard; ++i)
			if (memory[bytes + i] != 0xa5)
				return false;
		return true;
	}
	uint8_t* block;
	uint8_t* memory;
	int bytes;
};

template <typename T>
uint8_t* bytesOf(T* p)
{
	return reinterpret_cast<uint8_t*>(p);
}

// Stable sections with an a0 away from 1, so that normalisation matters.
template <typename T>
std::vector<T> randomTaps(int numBiquads, std::mt19937& rng)
{
	std::uniform_real_distribution<double> unit(-1.0, 1.0);
	std::uniform_real_distribution<double> radius(0.3, 0.93);
	std::uniform_real_distribution<double> angle(0.05, 3.0);
	std::uniform_real_distribution<double> scale(0.5, 2.0);
	std::vector<T> taps;
	for (int b = 0; b < numBiquads; ++b)
	{
		const double r = radius(rng), th = angle(rng), a0 = scale(rng);
		const double b0 = 0.2 + 0.8 * std::fabs(unit(rng));
		for (double v : {b0 * a0, unit(rng) * a0, unit(rng) * a0, a0, -2.0 * r * std::cos(th) * a0, r * r * a0})
			taps.push_back(T(v));
	}
	return taps;
}

template <typename T>
std::vector<T> randomSignal(int len, std::mt19937& rng, double amplitude = 1.0)
{
	std::uniform_real_distribution<double> unit(-amplitude, amplitude);
	std::vector<T> x(static_cast<size_t>(len));
	for (T& v : x)
		v = T(unit(rng));
	return x;
}

// The filtering paths written out one scalar operation at a time, in their stated groupings.
template <typename T>
struct ReferenceCascade
{
	ReferenceCascade(const std::vector<T>& taps, int numBiquads, const T* initialDelay) : n(numBiquads)
	{
		for (int b = 0; b < n; ++b)
		{
			const T* t = &taps[6 * size_t(b)];
			const T r = T(1) / t[3];
			for (T v : {r * t[0], r * t[1], r * t[2], r * t[4], r * t[5]})
				norm.push_back(v);
			const T p1 = (-r) * t[4], p2 = (-r) * t[5];
			const T c2 = p1 * p1 + p2, c3 = (p2 + c2) * p1, q = p1 * p2, d2 = p2 * p2 + p1 * q;
			for (T v : {p1, c2, c3, p2 * c2 + p1 * c3, p2, q, d2, p2 * q + p1 * d2, T(1), p1, c2, c3, T(0), T(1), p1, c2, T(0), T(0), T(1), p1})
				poles.push_back(v);
		}
		delay.assign(2 * size_t(n), T(0));
		if (initialDelay != nullptr)
			delay.assign(initialDelay, initialDelay + 2 * n);
	}

	void filter(const T* src, T* dst, int len)
	{
		std::vector<T> x(src, src + len);
		for (int at = 0; at < len; at += 1024)
		{
			const int N = std::min(len - at, 1024);
			if (N > 4 * n)
				block(&x[size_t(at)], dst + at, N);
			else
				perSample(&x[size_t(at)], dst + at, N);
		}
	}

	void perSample(const T* src, T* dst, int N)
	{
		for (int k = 0; k < N; ++k)
		{
			T v = src[k];
			for (int b = 0; b < n; ++b)
			{
				const T* t = &norm[5 * size_t(b)];
				T& s1 = delay[2 * size_t(b)];
				T& s2 = delay[2 * size_t(b) + 1];
				const T y = s1 + t[0] * v;
				s1 = (s2 + t[1] * v) - t[3] * y;
				s2 = t[2] * v - t[4] * y;
				v = y;
			}
			dst[k] = v;
		}
	}

	void block(const T* src, T* dst, int N)
	{
		std::vector<T> x(src, src + N), y(static_cast<size_t>(N)), w(static_cast<size_t>(N));
		for (int b = 0; b < n; ++b)
		{
			const T* t = &norm[5 * size_t(b)];
			const T* P = &poles[20 * size_t(b)];
			const T b0 = t[0], b1 = t[1], b2 = t[2], a1 = t[3];
			for (int m = 2; m < N; ++m)
				w[size_t(m)] = (b2 * x[size_t(m) - 2] + b1 * x[size_t(m) - 1]) + b0 * x[size_t(m)];
			T& s1 = delay[2 * size_t(b)];
			T& s2 = delay[2 * size_t(b) + 1];
			y[0] = b0 * x[0] + s1;
			y[1] = ((s2 - a1 * y[0]) + b0 * x[1]) + b1 * x[0];
			const T s1In = b2 * x[size_t(N) - 2] + b1 * x[size_t(N) - 1];
			const T s2In = b2 * x[size_t(N) - 1];
			int m = 2;
			for (; m + 4 <= N; m += 4)
			{
				const T Y1 = y[size_t(m) - 1], Y2 = y[size_t(m) - 2];
				const T* wm = &w[size_t(m)];
				for (int j = 0; j < 4; ++j)
				{
					T out;
					if constexpr (sizeof(T) == 4)
					{
						const T tt = j == 3 ? wm[3] : T(0);
						out = (Y2 * P[4 + j] + Y1 * P[j]) + ((wm[0] * P[8 + j] + wm[1] * P[12 + j]) + (wm[2] * P[16 + j] + tt));
					}
					else if (j < 2)
					{
						const T tp = j == 1 ? wm[1] : T(0);
						out = (Y1 * P[j] + Y2 * P[4 + j]) + (tp + wm[0] * P[8 + j]);
					}
					else
					{
						const T tt = j == 3 ? wm[3] : T(0);
						out = (Y2 * P[4 + j] + Y1 * P[j]) + ((wm[1] * P[12 + j] + wm[0] * P[8 + j]) + (wm[2] * P[16 + j] + tt));
					}
					y[size_t(m + j)] = out;
				}
			}
			const T p1 = P[0], p2 = P[4];
			for (; m < N; ++m)
				y[size_t(m)] = (w[size_t(m)] + p2 * y[size_t(m) - 2]) + p1 * y[size_t(m) - 1];
			s1 = (p2 * y[size_t(N) - 2] + p1 * y[size_t(N) - 1]) + s1In;
			s2 = p2 * y[size_t(N) - 1] + s2In;
			x = y;
		}
		std::copy(x.begin(), x.end(), dst);
	}

	int n;
	std::vector<T> norm, poles, delay;
};

template <typename T>
bool sameBits(const T* a, const T* b, int len)
{
	return std::memcmp(a, b, sizeof(T) * size_t(len)) == 0;
}

// ---------------------------------------------------------------------------------------------

TEST(SigIirBiquad, StateSizesAndCountLimits)
{
	struct Case
	{
		int numBiquads, sizeF32, sizeF64;
	};
	// 0 marks a count rejected with -25.
	const Case cases[] = {
		{1, 4920, 9472}, {3, 5288, 10096}, {8, 6216, 11648},
		{6882931, 1293995752, 2147483632}, {6882932, 1293995928, 0},
		{11422760, 2147483592, 0}, {11422761, 0, 0}, {0, 0, 0}, {-5, 0, 0},
	};
	for (int build = 0; build < 4; ++build)
	{
		for (const Case& c : cases)
		{
			int size = -1;
			const sigStatus s32 = ops<float>(build).size(c.numBiquads, &size);
			if (c.sizeF32 == 0)
				EXPECT_EQ(s32, sigErrBadBiquadCount) << c.numBiquads;
			else
			{
				EXPECT_EQ(s32, sigOk);
				EXPECT_EQ(size, c.sizeF32) << c.numBiquads;
			}
			const sigStatus s64 = ops<double>(build).size(c.numBiquads, &size);
			if (c.sizeF64 == 0)
				EXPECT_EQ(s64, sigErrBadBiquadCount) << c.numBiquads;
			else
			{
				EXPECT_EQ(s64, sigOk);
				EXPECT_EQ(size, c.sizeF64) << c.numBiquads;
			}
		}
		EXPECT_EQ(ops<float>(build).size(0, nullptr), sigErrNullPointer);
		EXPECT_EQ(ops<double>(build).size(1, nullptr), sigErrNullPointer);
	}
}

template <typename T>
void checkLayout(int build, int numBiquads, const int (&offsets)[5])
{
	SCOPED_TRACE(::testing::Message() << "build " << build << " element " << sizeof(T) << " biquads " << numBiquads);
	int size = 0;
	ASSERT_EQ(ops<T>(build).size(numBiquads, &size), sigOk);
	StateMemory mem(size, 33); // 1 byte past a multiple of 32
	std::mt19937 rng(5);
	const std::vector<T> taps = randomTaps<T>(numBiquads, rng);
	sigIirState* state = nullptr;
	ASSERT_EQ(ops<T>(build).init(&state, taps.data(), numBiquads, nullptr, mem.memory), sigOk);
	uint8_t* base = mem.memory + 31;
	ASSERT_EQ(bytesOf(state), base);
	EXPECT_EQ(state->id, sizeof(T) == 4 ? 0x49493032u : 0x49493134u);
	EXPECT_EQ(state->numBiquads, numBiquads);
	EXPECT_EQ(state->delayLineLen, 2 * numBiquads);
	EXPECT_EQ(static_cast<uint8_t*>(state->taps) - base, offsets[0]);
	EXPECT_EQ(static_cast<uint8_t*>(state->delayLine) - base, offsets[1]);
	EXPECT_EQ(static_cast<uint8_t*>(state->feedForward) - base, offsets[2]);
	EXPECT_EQ(static_cast<uint8_t*>(state->poles) - base, offsets[3]);
	EXPECT_EQ(static_cast<uint8_t*>(state->work) - base, offsets[4]);

	constexpr int kRepeat = 16 / sizeof(T);
	const T* norm = static_cast<const T*>(state->taps);
	const T* ff = static_cast<const T*>(state->feedForward);
	for (int b = 0; b < numBiquads; ++b)
	{
		const T* t = &taps[6 * size_t(b)];
		const T r = T(1) / t[3];
		const T expected[5] = {r * t[0], r * t[1], r * t[2], r * t[4], r * t[5]};
		EXPECT_TRUE(sameBits(norm + 5 * b, expected, 5));
		for (int k = 0; k < 3; ++k)
			for (int i = 0; i < kRepeat; ++i)
				EXPECT_TRUE(sameBits(ff + 3 * kRepeat * b + kRepeat * k + i, expected + k, 1));
	}

	// Full blocks use the work buffer to its end; nothing may spill past the reported size.
	std::vector<T> x = randomSignal<T>(2500, rng);
	ASSERT_EQ(ops<T>(build).filter(x.data(), x.data(), 2500, state), sigOk);
	EXPECT_TRUE(mem.guardIntact());
}

TEST(SigIirBiquad, StateLayoutInsideMisalignedMemory)
{
	for (int build = 0; build < 4; ++build)
	{
		checkLayout<float>(build, 3, {512, 576, 608, 752, 1088});
		checkLayout<float>(build, 1, {512, 544, 560, 608, 720});
		checkLayout<double>(build, 1, {896, 944, 960, 1008, 1216});
		checkLayout<double>(build, 8, {896, 1216, 1344, 1728, 3392});
	}
}

template <typename T>
void checkRejectedSetUps(int build)
{
	SCOPED_TRACE(::testing::Message() << "build " << build << " element " << sizeof(T));
	const BiquadOps<T>& op = ops<T>(build);
	int size = 0;
	ASSERT_EQ(op.size(3, &size), sigOk);
	const std::vector<T> good = {1, 0.5, 0.25, 1, -0.5, 0.1, 2, 0, 0, 1, 0, 0, 1, 1, 1, 4, 0.2, 0.3};
	struct Case
	{
		int index; // tap replaced
		T value;
	};
	const Case zeroCases[] = {{3, T(0)}, {6, T(0)}, {15, T(-0.0)}, {12, T(0)}};
	for (const Case& c : zeroCases)
	{
		std::vector<T> taps = good;
		taps[size_t(c.index)] = c.value;
		StateMemory mem(size, 0);
		sigIirState* state = reinterpret_cast<sigIirState*>(0x1234);
		EXPECT_EQ(op.init(&state, taps.data(), 3, nullptr, mem.memory), sigErrZeroCoefficient);
		EXPECT_EQ(state, reinterpret_cast<sigIirState*>(0x1234));
		bool untouched = true;
		for (int i = 0; i < size; ++i)
			untouched = untouched && mem.memory[i] == 0xa5;
		EXPECT_TRUE(untouched) << "tap " << c.index;
		// Nothing accepts the memory as a state afterwards.
		T x[8] = {}, y[8] = {};
		sigIirState* asState = reinterpret_cast<sigIirState*>(mem.memory);
		EXPECT_EQ(op.filter(x, y, 8, asState), sigErrBadStateId);
		EXPECT_EQ(op.delay(asState, y), sigErrBadStateId);
	}

	// A rejected re-initialisation leaves the running state exactly as it was.
	StateMemory mem(size, 0);
	sigIirState* state = nullptr;
	const T d0[6] = {0.5, -0.25, 0.125, 1, 2, 3};
	ASSERT_EQ(op.init(&state, good.data(), 3, d0, mem.memory), sigOk);
	std::vector<uint8_t> before(mem.memory, mem.memory + size);
	std::vector<T> bad = good;
	bad[9] = 0;
	EXPECT_EQ(op.init(&state, bad.data(), 3, nullptr, mem.memory), sigErrZeroCoefficient);
	EXPECT_TRUE(std::memcmp(before.data(), mem.memory, size_t(size)) == 0);

	// A NaN a0 or b0 is not rejected.
	std::vector<T> nanTaps = good;
	nanTaps[3] = std::numeric_limits<T>::quiet_NaN();
	EXPECT_EQ(op.init(&state, nanTaps.data(), 3, nullptr, mem.memory), sigOk);

	// Pointers, then the count; a count whose size would not fit is refused before any write.
	EXPECT_EQ(op.init(nullptr, good.data(), 3, nullptr, mem.memory), sigErrNullPointer);
	EXPECT_EQ(op.init(&state, nullptr, 0, nullptr, mem.memory), sigErrNullPointer);
	EXPECT_EQ(op.init(&state, good.data(), 3, nullptr, nullptr), sigErrNullPointer);
	EXPECT_EQ(op.init(&state, good.data(), 0, nullptr, mem.memory), sigErrBadBiquadCount);
	StateMemory small(64, 0);
	EXPECT_EQ(op.init(&state, good.data(), 11422761, nullptr, small.memory), sigErrBadBiquadCount);
	EXPECT_EQ(small.memory[0], 0xa5);
}

TEST(SigIirBiquad, RejectedSetUpWritesNothing)
{
	for (int build = 0; build < 4; ++build)
	{
		checkRejectedSetUps<float>(build);
		checkRejectedSetUps<double>(build);
	}
}

template <typename T>
void checkDelayLineRoundTrip(int build)
{
	SCOPED_TRACE(::testing::Message() << "build " << build << " element " << sizeof(T));
	const BiquadOps<T>& op = ops<T>(build);
	std::mt19937 rng(9);
	const int n = 8;
	const std::vector<T> taps = randomTaps<T>(n, rng);
	int size = 0;
	ASSERT_EQ(op.size(n, &size), sigOk);
	StateMemory mem(size, 7);
	sigIirState* state = nullptr;
	ASSERT_EQ(op.init(&state, taps.data(), n, nullptr, mem.memory), sigOk);
	std::vector<T> read(2 * n, T(9));
	ASSERT_EQ(op.delay(state, read.data()), sigOk);
	EXPECT_EQ(read, std::vector<T>(2 * n, T(0)));

	const std::vector<T> d = randomSignal<T>(2 * n, rng);
	ASSERT_EQ(op.init(&state, taps.data(), n, d.data(), mem.memory), sigOk);
	ASSERT_EQ(op.delay(state, read.data()), sigOk);
	EXPECT_TRUE(sameBits(read.data(), d.data(), 2 * n));

	EXPECT_EQ(op.delay(nullptr, read.data()), sigErrNullPointer);
	EXPECT_EQ(op.delay(state, nullptr), sigErrNullPointer);
}

TEST(SigIirBiquad, DelayLineReadsBackWhatTheSetUpReceived)
{
	for (int build = 0; build < 4; ++build)
	{
		checkDelayLineRoundTrip<float>(build);
		checkDelayLineRoundTrip<double>(build);
	}
}

TEST(SigIirBiquad, PrecisionsAndArgumentsAreChecked)
{
	const float tapsF[6] = {1, 0, 0, 1, 0, 0};
	const double tapsD[6] = {1, 0, 0, 1, 0, 0};
	for (int build = 0; build < 4; ++build)
	{
		StateMemory memF(4920, 0), memD(9472, 0);
		sigIirState* stF = nullptr;
		sigIirState* stD = nullptr;
		ASSERT_EQ(ops<float>(build).init(&stF, tapsF, 1, nullptr, memF.memory), sigOk);
		ASSERT_EQ(ops<double>(build).init(&stD, tapsD, 1, nullptr, memD.memory), sigOk);
		float xf[6] = {1, 2, 3, 4, 5, 6}, yf[6] = {7, 7, 7, 7, 7, 7};
		double xd[6] = {1, 2, 3, 4, 5, 6}, yd[6] = {7, 7, 7, 7, 7, 7};
		EXPECT_EQ(ops<float>(build).filter(xf, yf, 6, stD), sigErrBadStateId);
		EXPECT_EQ(ops<double>(build).filter(xd, yd, 6, stF), sigErrBadStateId);
		EXPECT_EQ(ops<float>(build).delay(stD, yf), sigErrBadStateId);
		EXPECT_EQ(ops<double>(build).delay(stF, yd), sigErrBadStateId);
		EXPECT_EQ(ops<float>(build).filter(xf, yf, 0, stD), sigErrBadLength);
		EXPECT_EQ(ops<float>(build).filter(xf, yf, -1, stF), sigErrBadLength);
		EXPECT_EQ(ops<float>(build).filter(nullptr, yf, 0, stF), sigErrNullPointer);
		EXPECT_EQ(ops<float>(build).filter(xf, nullptr, 6, stF), sigErrNullPointer);
		EXPECT_EQ(ops<double>(build).filter(xd, yd, 6, nullptr), sigErrNullPointer);
		for (int i = 0; i < 6; ++i)
		{
			EXPECT_EQ(yf[i], 7.0f);
			EXPECT_EQ(yd[i], 7.0);
		}
	}
}

// Call patterns that cross the path threshold and the block length in different places.
const std::vector<std::vector<int>> kCallPatterns = {
	{1}, {4}, {5}, {6}, {7}, {9}, {33}, {32, 33}, {1025}, {2500}, {3, 700, 1, 1030, 17},
};

template <typename T>
void checkAgainstReference(int build, int n)
{
	const BiquadOps<T>& op = ops<T>(build);
	std::mt19937 rng(1000 + n);
	const std::vector<T> taps = randomTaps<T>(n, rng);
	const std::vector<T> d0 = randomSignal<T>(2 * n, rng, 0.5);
	int size = 0;
	ASSERT_EQ(op.size(n, &size), sigOk);
	for (const std::vector<int>& pattern : kCallPatterns)
	{
		int total = 0;
		for (int len : pattern)
			total += len;
		// A misaligned start makes the vector passes take their unaligned heads and tails.
		std::vector<T> storage = randomSignal<T>(total + 1, rng);
		const T* x = storage.data() + 1;
		for (bool inPlace : {false, true})
		{
			SCOPED_TRACE(::testing::Message() << "build " << build << " element " << sizeof(T) << " biquads " << n
											  << " calls " << pattern.size() << " total " << total << (inPlace ? " in place" : ""));
			ReferenceCascade<T> ref(taps, n, d0.data());
			std::vector<T> expected(static_cast<size_t>(total));
			StateMemory mem(size, 5);
			sigIirState* state = nullptr;
			ASSERT_EQ(op.init(&state, taps.data(), n, d0.data(), mem.memory), sigOk);
			std::vector<T> out(x, x + total);
			int at = 0;
			for (int len : pattern)
			{
				ref.filter(x + at, expected.data() + at, len);
				ASSERT_EQ(op.filter(inPlace ? out.data() + at : x + at, out.data() + at, len, state), sigOk);
				at += len;
			}
			EXPECT_TRUE(sameBits(out.data(), expected.data(), total));
			std::vector<T> delay(2 * size_t(n));
			ASSERT_EQ(op.delay(state, delay.data()), sigOk);
			EXPECT_TRUE(sameBits(delay.data(), ref.delay.data(), 2 * n));
			EXPECT_TRUE(mem.guardIntact());
		}
	}
}

TEST(SigIirBiquad, EveryBuildGivesTheBitsOfBothPaths)
{
	for (int build = 0; build < 4; ++build)
	{
		// 37 sections: block paths that pipeline the cascade in more than one run of sections.
		for (int n : {1, 2, 3, 8, 37, 300})
		{
			checkAgainstReference<float>(build, n);
			checkAgainstReference<double>(build, n);
		}
	}
}

template <typename T>
void checkSplitCalls(int build)
{
	const BiquadOps<T>& op = ops<T>(build);
	const std::vector<T> taps = {T(0.3), T(0.2), T(-0.1), T(1), T(-1.2), T(0.5)};
	std::vector<T> impulse(2500, T(0));
	impulse[0] = T(1);
	StateMemory memA(9472, 0), memB(9472, 0);
	sigIirState* whole = nullptr;
	sigIirState* split = nullptr;
	ASSERT_EQ(op.init(&whole, taps.data(), 1, nullptr, memA.memory), sigOk);
	ASSERT_EQ(op.init(&split, taps.data(), 1, nullptr, memB.memory), sigOk);
	std::vector<T> a(impulse.size()), b(impulse.size());
	ASSERT_EQ(op.filter(impulse.data(), a.data(), 2500, whole), sigOk);
	int at = 0;
	for (int len : {1, 7, 1000, 1, 7, 1000, 484})
	{
		ASSERT_EQ(op.filter(impulse.data() + at, b.data() + at, len, split), sigOk);
		at += len;
	}
	const double tol = sizeof(T) == 4 ? 1e-6 : 1e-14;
	for (size_t i = 0; i < a.size(); ++i)
		ASSERT_NEAR(double(a[i]), double(b[i]), tol) << "sample " << i;
	EXPECT_EQ(a[0], T(0.3)); // normalised b0 times the impulse
}

TEST(SigIirBiquad, SplitCallsFollowOneCallWithinRounding)
{
	for (int build = 0; build < 4; ++build)
	{
		checkSplitCalls<float>(build);
		checkSplitCalls<double>(build);
	}
}

// Re-initialising with the same coefficients and the delay line just read, at a block boundary,
// must give exactly the output of the uninterrupted filter.
template <typename T>
void checkReinitContinues(int build)
{
	const BiquadOps<T>& op = ops<T>(build);
	std::mt19937 rng(31);
	const int n = 8;
	const std::vector<T> taps = randomTaps<T>(n, rng);
	const std::vector<T> x = randomSignal<T>(3072, rng);
	int size = 0;
	ASSERT_EQ(op.size(n, &size), sigOk);
	StateMemory memA(size, 0), memB(size, 3);
	sigIirState* a = nullptr;
	sigIirState* b = nullptr;
	ASSERT_EQ(op.init(&a, taps.data(), n, nullptr, memA.memory), sigOk);
	ASSERT_EQ(op.init(&b, taps.data(), n, nullptr, memB.memory), sigOk);
	std::vector<T> ya(x.size()), yb(x.size());
	ASSERT_EQ(op.filter(x.data(), ya.data(), 3072, a), sigOk);
	ASSERT_EQ(op.filter(x.data(), yb.data(), 1024, b), sigOk);
	std::vector<T> d(2 * n);
	ASSERT_EQ(op.delay(b, d.data()), sigOk);
	ASSERT_EQ(op.init(&b, taps.data(), n, d.data(), memB.memory), sigOk);
	ASSERT_EQ(op.filter(x.data() + 1024, yb.data() + 1024, 2048, b), sigOk);
	EXPECT_TRUE(sameBits(ya.data(), yb.data(), 3072)) << "build " << build;
}

TEST(SigIirBiquad, ReinitWithItsOwnDelayLineContinuesExactly)
{
	for (int build = 0; build < 4; ++build)
	{
		checkReinitContinues<float>(build);
		checkReinitContinues<double>(build);
	}
}

// The way the DSP library drives a cascade, through the public routines: size query, byte
// allocation, set-up with a zeroed delay line, in-place filtering, delay-line read.
TEST(SigIirBiquad, PublicEntriesRunACascade)
{
	int size = 0;
	ASSERT_EQ(sigIirBiquadGetStateSizeF64(1, &size), sigOk);
	ASSERT_EQ(size, 9472);
	uint8_t* memory = sigMallocBytes(size);
	ASSERT_NE(memory, nullptr);
	const double taps[6] = {0.5, 0.5, 0, 1, -0.5, 0};
	const double zeros[2] = {0, 0};
	sigIirState* state = nullptr;
	ASSERT_EQ(sigIirBiquadInitF64(&state, taps, 1, zeros, memory), sigOk);
	double x[8] = {1, 0, 0, 0, 0, 0, 0, 0};
	ASSERT_EQ(sigIirFilterF64(x, x, 8, state), sigOk);
	// y = 0.5 x + 0.5 x[-1] + 0.5 y[-1]: 0.5, 0.75, 0.375, ...
	EXPECT_EQ(x[0], 0.5);
	EXPECT_EQ(x[1], 0.75);
	EXPECT_EQ(x[2], 0.375);
	EXPECT_EQ(x[7], 0.75 / 64);
	double d[2];
	ASSERT_EQ(sigIirGetDelayLineF64(state, d), sigOk);
	EXPECT_EQ(d[0], 0.5 * x[7]);
	EXPECT_EQ(d[1], 0.0);
	float dummy[2];
	EXPECT_EQ(sigIirGetDelayLineF32(state, dummy), sigErrBadStateId);
	int sizeF32 = 0;
	EXPECT_EQ(sigIirBiquadGetStateSizeF32(8, &sizeF32), sigOk);
	EXPECT_EQ(sizeF32, 6216);
	sigFree(memory);
	float xf[4] = {1, 2, 3, 4};
	EXPECT_EQ(sigIirFilterF32(xf, xf, 4, nullptr), sigErrNullPointer);
	EXPECT_EQ(sigIirBiquadInitF32(&state, nullptr, 1, nullptr, nullptr), sigErrNullPointer);
}

// scipy's second-order-section filter with initial conditions, as an outside reference: run A
// from a non-zero delay line, read the delay line, re-initialise with new coefficients B and
// that delay line, and run on. scipy does the same by carrying its final conditions forward.
// All cases go to scipy in one run, since starting it dominates the test's time.
class ScipyReference
{
public:
	ScipyReference()
	{
		char pattern[] = "/tmp/sigIirBiquadTest.XXXXXX";
		if (mkdtemp(pattern) != nullptr)
			dir = pattern;
	}
	~ScipyReference()
	{
		if (!dir.empty())
			std::filesystem::remove_all(dir);
	}
	ScipyReference(const ScipyReference&) = delete;
	ScipyReference& operator=(const ScipyReference&) = delete;

	bool available() const { return !dir.empty() && access("/usr/bin/python3", X_OK) == 0; }

	// Files of one case: sosA, sosB, zi, x1, x2 (doubles).
	void put(int caseIndex, const std::string& name, const std::vector<double>& values)
	{
		const std::string caseDir = dir + "/" + std::to_string(caseIndex);
		std::filesystem::create_directories(caseDir);
		std::ofstream f(caseDir + "/" + name, std::ios::binary);
		f.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(double)));
		cases = std::max(cases, caseIndex + 1);
	}

	bool run()
	{
		const char* script =
			"import os, sys, numpy as np\n"
			"from scipy.signal import sosfilt\n"
			"for c in range(int(sys.argv[2])):\n"
			"    d = os.path.join(sys.argv[1], str(c))\n"
			"    rd = lambda n: np.fromfile(os.path.join(d, n), dtype='<f8')\n"
			"    a = rd('sosA').reshape(-1, 6); a = a / a[:, 3:4]\n"
			"    b = rd('sosB').reshape(-1, 6); b = b / b[:, 3:4]\n"
			"    y1, z1 = sosfilt(a, rd('x1'), zi=rd('zi').reshape(-1, 2))\n"
			"    y2, z2 = sosfilt(b, rd('x2'), zi=z1)\n"
			"    np.concatenate([y1, y2, z1.ravel(), z2.ravel()]).astype('<f8').tofile(os.path.join(d, 'out'))\n";
		{
			std::ofstream f(dir + "/ref.py");
			f << script;
		}
		const std::string cmd = "/usr/bin/python3 '" + dir + "/ref.py' '" + dir + "' " + std::to_string(cases);
		return std::system(cmd.c_str()) == 0;
	}

	// y1, y2, the final conditions after A and after B, concatenated.
	std::vector<double> result(int caseIndex) const
	{
		std::ifstream f(dir + "/" + std::to_string(caseIndex) + "/out", std::ios::binary);
		std::vector<double> out;
		double v;
		while (f.read(reinterpret_cast<char*>(&v), sizeof v))
			out.push_back(v);
		return out;
	}

private:
	std::string dir;
	int cases = 0;
};

template <typename T>
std::vector<double> widened(const std::vector<T>& v)
{
	return std::vector<double>(v.begin(), v.end());
}

template <typename T>
struct ScipyCase
{
	ScipyCase(int numBiquads, int seed) : n(numBiquads)
	{
		std::mt19937 rng(seed);
		tapsA = randomTaps<T>(n, rng);
		tapsB = randomTaps<T>(n, rng);
		zi = randomSignal<T>(2 * n, rng, 0.3);
		x1 = randomSignal<T>(2500, rng);
		x2 = randomSignal<T>(1500, rng);
	}

	void send(ScipyReference& scipy, int index) const
	{
		scipy.put(index, "sosA", widened(tapsA));
		scipy.put(index, "sosB", widened(tapsB));
		scipy.put(index, "zi", widened(zi));
		scipy.put(index, "x1", widened(x1));
		scipy.put(index, "x2", widened(x2));
	}

	void check(const std::vector<double>& ref) const
	{
		const int len1 = int(x1.size()), len2 = int(x2.size());
		ASSERT_EQ(ref.size(), size_t(len1 + len2 + 4 * n));
		double scale = 0.0;
		for (double v : ref)
			scale = std::max(scale, std::fabs(v));
		const double tol = scale * (sizeof(T) == 4 ? 2e-5 : 1e-12);
		for (int build = 0; build < 4; ++build)
		{
			SCOPED_TRACE(::testing::Message() << "build " << build << " element " << sizeof(T) << " biquads " << n);
			const BiquadOps<T>& op = ops<T>(build);
			int size = 0;
			ASSERT_EQ(op.size(n, &size), sigOk);
			StateMemory mem(size, 0);
			sigIirState* state = nullptr;
			ASSERT_EQ(op.init(&state, tapsA.data(), n, zi.data(), mem.memory), sigOk);
			std::vector<T> y(x1.size() + x2.size());
			std::vector<T> d1(2 * size_t(n)), d2(2 * size_t(n));
			ASSERT_EQ(op.filter(x1.data(), y.data(), len1, state), sigOk);
			ASSERT_EQ(op.delay(state, d1.data()), sigOk);
			ASSERT_EQ(op.init(&state, tapsB.data(), n, d1.data(), mem.memory), sigOk);
			ASSERT_EQ(op.filter(x2.data(), y.data() + len1, len2, state), sigOk);
			ASSERT_EQ(op.delay(state, d2.data()), sigOk);
			for (int i = 0; i < len1 + len2; ++i)
				ASSERT_NEAR(double(y[size_t(i)]), ref[size_t(i)], tol) << "sample " << i;
			for (int i = 0; i < 2 * n; ++i)
			{
				EXPECT_NEAR(double(d1[size_t(i)]), ref[size_t(len1 + len2 + i)], tol);
				EXPECT_NEAR(double(d2[size_t(i)]), ref[size_t(len1 + len2 + 2 * n + i)], tol);
			}
		}
	}

	int n;
	std::vector<T> tapsA, tapsB, zi, x1, x2;
};

TEST(SigIirBiquad, MatchesScipySosfiltWithInitialConditions)
{
	ScipyReference scipy;
	if (!scipy.available())
		GTEST_SKIP() << "no /usr/bin/python3";
	const ScipyCase<float> f1(1, 401), f8(8, 408);
	const ScipyCase<double> d1(1, 501), d8(8, 508);
	f1.send(scipy, 0);
	f8.send(scipy, 1);
	d1.send(scipy, 2);
	d8.send(scipy, 3);
	ASSERT_TRUE(scipy.run()) << "scipy did not run";
	f1.check(scipy.result(0));
	f8.check(scipy.result(1));
	d1.check(scipy.result(2));
	d8.check(scipy.result(3));
}

} // namespace
