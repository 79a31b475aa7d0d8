// Metering costs on the processing side: a cycle bracket against two bare clock reads, and the node-timing
// ring against boost's lock-free queue from 1, 4 and 16 threads.
#include "audioengine/base/MeteringManager.h"

#include <boost/lockfree/queue.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <thread>
#include <vector>

namespace {

std::atomic<uint64_t> allocations{0};

} // namespace

void* operator new(size_t size)
{
	allocations.fetch_add(1, std::memory_order_relaxed);
	if (void* memory = std::malloc(size ? size : 1))
		return memory;
	throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
	std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
	std::free(memory);
}

using namespace Morvellan::AudioEngine;
using Clock = std::chrono::steady_clock;

namespace {

template <class Fn>
double nanosecondsPer(int64_t count, Fn&& fn)
{
	const auto start = Clock::now();
	for (int64_t i = 0; i < count; ++i)
		fn();
	return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(count);
}

void cycleBracket()
{
	MeteringManager manager;
	manager.configure({50, 50, 25, 600000, false});
	manager.prepare({48000, 256}, 1024);
	manager.startMetering();
	manager.tick(); // leaves the suspended state
	constexpr int64_t kCount = 2000000;
	timespec now{};
	const double bare = nanosecondsPer(kCount, [&now] {
		clock_gettime(CLOCK_MONOTONIC, &now);
		clock_gettime(CLOCK_MONOTONIC, &now);
	});
	const uint64_t before = allocations.load();
	const double bracket = nanosecondsPer(kCount, [&manager] {
		manager.realtimeBegin();
		manager.realtimeEnd(0.0);
	});
	const uint64_t allocated = allocations.load() - before;
	manager.stopMetering();
	std::printf("cycle bracket: %.1f ns, two clock reads: %.1f ns, ratio %.2f (goal <= 2, bar 4), allocations %llu\n",
	            bracket, bare, bracket / bare, static_cast<unsigned long long>(allocated));
}

template <class Push>
double threadedRate(int threads, int64_t perThread, Push push)
{
	std::vector<std::thread> workers;
	std::atomic<bool> go{false};
	for (int t = 0; t < threads; ++t)
		workers.emplace_back([&, t] {
			while (!go.load())
			{
			}
			for (int64_t i = 0; i < perThread; ++i)
				push(uint64_t(t) << 32 | uint64_t(i));
		});
	const auto start = Clock::now();
	go.store(true);
	for (auto& worker : workers)
		worker.join();
	return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(threads * perThread);
}

void ringAgainstQueue()
{
	for (int threads : {1, 4, 16})
	{
		const int64_t perThread = (1 << 19) / threads;
		PerformanceMonitor monitor;
		const double ring = threadedRate(threads, perThread, [&monitor](uint64_t key) {
			monitor.push({0, 1000, key, 0, 0.0, false});
		});
		boost::lockfree::queue<NodeTiming> queue(1 << 20);
		const double boostQueue = threadedRate(threads, perThread, [&queue](uint64_t key) {
			queue.bounded_push({0, 1000, key, 0, 0.0, false});
		});
		std::printf("push from %2d threads: ring %.1f ns, boost::lockfree::queue %.1f ns, ratio %.2f (goal <= 1, bar 2)\n",
		            threads, ring, boostQueue, ring / boostQueue);
	}
}

} // namespace

int main()
{
	cycleBracket();
	ringAgainstQueue();
	return 0;
}
