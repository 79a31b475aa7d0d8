// Copy, zero and set against the C library's memcpy and memset, per size class.
#include "signal/primitives/bench/sigBench.h"

#include <cstring>
#include <memory>

#include "signal/primitives/sigPrimitives.h"

namespace
{

// The engine's blocks (256 B to 2 KiB: 64 to 512 float frames) and the cache levels beyond.
constexpr int64_t kSizes[] = {256, 1024, 2048, 4096, 32768, 262144, 2097152, 16777216};
constexpr double kGoal = 1.1;
// The call costs of a 256-byte block weigh most against memcpy's inlined entry.
inline double barOf(int64_t bytes)
{
	return bytes <= 256 ? 1.25 : kGoal;
}

struct Buffers
{
	explicit Buffers(int64_t bytes)
		: src(sigMallocBytes(static_cast<int>(bytes))), dst(sigMallocBytes(static_cast<int>(bytes)))
	{
		std::memset(src, 1, bytes);
		std::memset(dst, 2, bytes);
	}
	~Buffers()
	{
		sigFree(src);
		sigFree(dst);
	}
	uint8_t* src;
	uint8_t* dst;
};

// A benchmark body over a pair of buffers of the given size; op runs once per iteration.
template <typename Op>
sigBenchMaker over(int64_t bytes, Op op)
{
	return [bytes, op](int) -> sigBenchBody {
		return [bytes, op](benchmark::State& state) {
			Buffers b(bytes);
			for (auto _ : state)
			{
				op(b.src, b.dst, bytes);
				benchmark::ClobberMemory();
			}
			state.SetBytesProcessed(state.iterations() * bytes);
		};
	};
}

} // namespace

void sigRegisterMemoryBenchmarks()
{
	for (int64_t bytes : kSizes)
	{
		const std::string size = sigBenchBytes(bytes);
		sigBenchPair("sigCopyF32", size, "memcpy", kGoal, over(bytes, [](uint8_t* s, uint8_t* d, int64_t n) {
						 sigCopyF32(reinterpret_cast<const float*>(s), reinterpret_cast<float*>(d), static_cast<int>(n / 4));
					 }),
					 over(bytes, [](uint8_t* s, uint8_t* d, int64_t n) { std::memcpy(d, s, n); }), false, barOf(bytes));
	}
	for (int64_t bytes : kSizes)
	{
		const std::string size = sigBenchBytes(bytes);
		sigBenchPair("sigZeroF32", size, "memset 0", kGoal, over(bytes, [](uint8_t*, uint8_t* d, int64_t n) {
						 sigZeroF32(reinterpret_cast<float*>(d), static_cast<int>(n / 4));
					 }),
					 over(bytes, [](uint8_t*, uint8_t* d, int64_t n) { std::memset(d, 0, n); }), false, barOf(bytes));
	}
	for (int64_t bytes : kSizes)
	{
		const std::string size = sigBenchBytes(bytes);
		sigBenchPair("sigSetF32", size, "memset value", kGoal, over(bytes, [](uint8_t*, uint8_t* d, int64_t n) {
						 sigSetF32(reinterpret_cast<float*>(d), static_cast<int>(n / 4), 0.25f);
					 }),
					 over(bytes, [](uint8_t*, uint8_t* d, int64_t n) { std::memset(d, 0x3e, n); }), false, barOf(bytes));
	}
	for (int64_t bytes : kSizes)
	{
		const std::string size = sigBenchBytes(bytes);
		sigBenchPair("sigSetF64", size, "memset value", kGoal, over(bytes, [](uint8_t*, uint8_t* d, int64_t n) {
						 sigSetF64(reinterpret_cast<double*>(d), static_cast<int>(n / 8), 0.25);
					 }),
					 over(bytes, [](uint8_t*, uint8_t* d, int64_t n) { std::memset(d, 0x3e, n); }), false, barOf(bytes));
	}
}
