// The dispatcher against oneTBB and a one-thread pool: empty tasks on a concurrent global queue
// and on a serial queue, and a parallel apply. Both sides get the same number of worker threads.
#include "foundation/bench/fbBench.h"

#include "foundation/dispatcher/IDispatcherMain.h"

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

using namespace Morvellan;
using namespace Morvellan::Dispatcher;

namespace
{

constexpr int kTasks = 100000;
constexpr uint64_t kApplyCount = 100000;

int workers()
{
	return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u));
}

IDispatcherMain& dispatcher()
{
	static std::shared_ptr<IDispatcherMain> d = createDispatcher("bench", workers(), 0, false);
	return *d;
}

tbb::task_arena& arena()
{
	static tbb::task_arena a(workers());
	return a;
}

// The plain pool a new user writes: one thread, one deque, one mutex, one condition variable.
class OneThreadPool
{
public:
	OneThreadPool() : thread([this] { run(); }) {}
	~OneThreadPool()
	{
		{
			std::lock_guard<std::mutex> lock(mutex);
			stopping = true;
		}
		ready.notify_one();
		thread.join();
	}
	void post(std::function<void()> task)
	{
		{
			std::lock_guard<std::mutex> lock(mutex);
			tasks.push_back(std::move(task));
		}
		ready.notify_one();
	}
	void waitIdle()
	{
		std::unique_lock<std::mutex> lock(mutex);
		idle.wait(lock, [this] { return tasks.empty() && !busy; });
	}

private:
	void run()
	{
		std::unique_lock<std::mutex> lock(mutex);
		for (;;)
		{
			ready.wait(lock, [this] { return stopping || !tasks.empty(); });
			if (tasks.empty())
				return;
			std::function<void()> task = std::move(tasks.front());
			tasks.pop_front();
			busy = true;
			lock.unlock();
			task();
			lock.lock();
			busy = false;
			if (tasks.empty())
				idle.notify_all();
		}
	}

	std::mutex mutex;
	std::condition_variable ready, idle;
	std::deque<std::function<void()>> tasks;
	bool busy = false, stopping = false;
	std::thread thread;
};

} // namespace

void fbRegisterDispatcherBenchmarks()
{
	fbRow({"Dispatcher async, concurrent", "100k empty tasks", "tbb::task_group", 2.0, 3.0, true},
		  [](benchmark::State& state) {
			  IDispatcherMain& d = dispatcher();
			  const QueueHandle* queue = d.globalQueue(kQoSDefault);
			  std::atomic<int> ran{0};
			  for (auto _ : state)
			  {
				  GroupHandle* group = d.createGroup();
				  for (int i = 0; i < kTasks; ++i)
					  d.async(queue, group, [&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
				  d.waitGroup(group);
				  d.releaseGroup(group);
			  }
			  if (ran.load() != kTasks * static_cast<int>(state.iterations()))
				  state.SkipWithError("tasks lost");
		  },
		  [](benchmark::State& state) {
			  std::atomic<int> ran{0};
			  for (auto _ : state)
				  arena().execute([&] {
					  tbb::task_group group;
					  for (int i = 0; i < kTasks; ++i)
						  group.run([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
					  group.wait();
				  });
		  });

	fbRow({"Dispatcher async, serial", "100k empty tasks", "one-thread pool", 3.0, 5.0, true},
		  [](benchmark::State& state) {
			  IDispatcherMain& d = dispatcher();
			  QueueHandle* queue = d.createQueue("bench serial", kSerialQueue, kQoSDefault);
			  int ran = 0; // serial: never two at once
			  for (auto _ : state)
			  {
				  for (int i = 0; i < kTasks; ++i)
					  d.async(queue, [&ran] { ++ran; });
				  d.sync(queue, [] {});
			  }
			  d.releaseQueue(queue);
			  if (ran != kTasks * static_cast<int>(state.iterations()))
				  state.SkipWithError("tasks lost");
		  },
		  [](benchmark::State& state) {
			  OneThreadPool pool;
			  int ran = 0;
			  for (auto _ : state)
			  {
				  for (int i = 0; i < kTasks; ++i)
					  pool.post([&ran] { ++ran; });
				  pool.waitIdle();
			  }
		  });

	fbRow({"Dispatcher apply", "100k indices", "tbb::parallel_for", 2.0, 4.0, true},
		  [](benchmark::State& state) {
			  IDispatcherMain& d = dispatcher();
			  std::atomic<uint64_t> sum{0};
			  for (auto _ : state)
				  d.apply(d.globalQueue(kQoSDefault), nullptr, kApplyCount,
						  [&sum](uint64_t i, const std::shared_ptr<IApplyContext>&) {
							  sum.fetch_add(i, std::memory_order_relaxed);
						  });
			  if (sum.load() != kApplyCount * (kApplyCount - 1) / 2 * state.iterations())
				  state.SkipWithError("indices lost");
		  },
		  [](benchmark::State& state) {
			  std::atomic<uint64_t> sum{0};
			  for (auto _ : state)
				  arena().execute([&] {
					  tbb::parallel_for(uint64_t(0), kApplyCount,
										[&sum](uint64_t i) { sum.fetch_add(i, std::memory_order_relaxed); });
				  });
		  });
}
