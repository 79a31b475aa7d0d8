// Test helpers of the vector routines: the four builds of a routine side by side, bit views of
// floating-point values and guarded arrays.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "signal/primitives/tests/sigEachBuild.h"

// The four builds of one routine, indexed by build number.
#define SIG_ALL_BUILDS(fn) (std::array{&sigBuild0::fn, &sigBuild1::fn, &sigBuild2::fn, &sigBuild3::fn})

// Runs once per build the processor can execute, with that build forced for the public stubs too.
using SigEveryBuild = sigEachBuildTest;
#define SIG_INSTANTIATE_EVERY_BUILD(suite) SIG_INSTANTIATE_EACH_BUILD(suite)

inline uint32_t sigTestBits(float x)
{
	uint32_t u;
	std::memcpy(&u, &x, 4);
	return u;
}

inline uint64_t sigTestBits(double x)
{
	uint64_t u;
	std::memcpy(&u, &x, 8);
	return u;
}

inline float sigTestFloatFromBits(uint32_t u)
{
	float x;
	std::memcpy(&x, &u, 4);
	return x;
}

inline double sigTestDoubleFromBits(uint64_t u)
{
	double x;
	std::memcpy(&x, &u, 8);
	return x;
}

// An array placed at a chosen element offset from a 64-byte boundary, with guard elements on both
// sides holding a sentinel pattern so that stray writes show.
template <typename T>
class SigGuardedArray
{
public:
	static constexpr int kGuard = 32;

	SigGuardedArray(int len, int elementOffset) : len_(len)
	{
		store_.assign(size_t(len) + 2 * kGuard + 64 / sizeof(T) + elementOffset, sentinel());
		uintptr_t base = reinterpret_cast<uintptr_t>(store_.data()) + kGuard * sizeof(T);
		base = (base + 63) & ~uintptr_t(63);
		data_ = reinterpret_cast<T*>(base) + elementOffset;
	}

	T* data() { return data_; }
	T& operator[](int i) { return data_[i]; }
	int size() const { return len_; }

	bool guardsIntact() const
	{
		for (int i = 1; i <= kGuard; ++i)
			if (sigTestBits(data_[-i]) != sigTestBits(sentinel()) || sigTestBits(data_[len_ + i - 1]) != sigTestBits(sentinel()))
				return false;
		return true;
	}

	static T sentinel()
	{
		if constexpr (sizeof(T) == 4)
			return sigTestFloatFromBits(0x7fa5a5a5u); // a signalling NaN no routine produces
		else
			return sigTestDoubleFromBits(0x7ff5a5a5a5a5a5a5ull);
	}

private:
	int len_;
	std::vector<T> store_;
	T* data_;
};
