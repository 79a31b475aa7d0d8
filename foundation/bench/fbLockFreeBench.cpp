// The dispatcher's lock-free FIFO against boost::lockfree::queue: four producers and four
// consumers passing values through one queue.
#include "foundation/bench/fbBench.h"

#include "foundation/dispatcher/LockFreeList.h"

#include <boost/lockfree/queue.hpp>

#include <atomic>
#include <thread>
#include <vector>

using namespace Morvellan::Dispatcher::Detail;

namespace
{

constexpr int kThreads = 4;
constexpr int kPerProducer = 100000;

// Runs producers and consumers until every value has passed; answers the sum the consumers saw.
template<typename Push, typename Pop>
uint64_t pass(Push push, Pop pop)
{
	std::atomic<int> taken{0};
	std::atomic<uint64_t> sum{0};
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; ++t)
		threads.emplace_back([&, t] {
			for (int i = 1; i <= kPerProducer; ++i)
				push(static_cast<uintptr_t>(t * kPerProducer + i));
		});
	for (int t = 0; t < kThreads; ++t)
		threads.emplace_back([&] {
			uint64_t local = 0;
			while (taken.load(std::memory_order_relaxed) < kThreads * kPerProducer)
			{
				uintptr_t v = 0;
				if (pop(v))
				{
					local += v;
					taken.fetch_add(1, std::memory_order_relaxed);
				}
			}
			sum.fetch_add(local);
		});
	for (auto& th : threads)
		th.join();
	return sum.load();
}

constexpr uint64_t expectedSum()
{
	const uint64_t n = uint64_t(kThreads) * kPerProducer;
	return n * (n + 1) / 2;
}

} // namespace

void fbRegisterLockFreeBenchmarks()
{
	fbRow({"LockFreeFifo 4 in, 4 out", "400k values", "boost::lockfree::queue", 1.0, 1.5, true},
		  [](benchmark::State& state) {
			  LockFreeFifo fifo;
			  LockFreeLifo spare; // nodes come back to the producers, as the dispatcher recycles them
			  for (auto _ : state)
			  {
				  const uint64_t sum = pass(
					  [&](uintptr_t v) {
						  LockFreeNode* node = spare.pop();
						  if (!node)
							  node = makeNode();
						  fifo.enqueue(node, reinterpret_cast<void*>(v));
					  },
					  [&](uintptr_t& v) {
						  void* value = nullptr;
						  LockFreeNode* node = fifo.dequeue(value);
						  if (!node)
							  return false;
						  spare.push(node);
						  v = reinterpret_cast<uintptr_t>(value);
						  return true;
					  });
				  if (sum != expectedSum())
					  state.SkipWithError("values lost");
			  }
			  while (LockFreeNode* node = spare.pop())
				  deleteNode(node);
		  },
		  [](benchmark::State& state) {
			  boost::lockfree::queue<uintptr_t> queue(1024);
			  for (auto _ : state)
			  {
				  const uint64_t sum = pass([&](uintptr_t v) { queue.push(v); }, [&](uintptr_t& v) { return queue.pop(v); });
				  if (sum != expectedSum())
					  state.SkipWithError("values lost");
			  }
		  });
}
