// Counts heap allocations made on the device's callback thread once it has started cycling.
#include "devices/audio/PVurodManager.h"
#include "devices/audio/VirtualInterface.h"

#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/messaging/FMessenger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

thread_local bool onCallbackThread = false;
std::atomic<long> callbackAllocations{0};

} // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
	if (onCallbackThread)
		callbackAllocations.fetch_add(1, std::memory_order_relaxed);
	if (void* block = std::malloc(size ? size : 1))
		return block;
	throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
	std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
	std::free(block);
}

using namespace Morvellan;
using namespace Morvellan::Vurod;

namespace {

class MarkingProcessor : public IProcessor
{
public:
	void process(const ProcessData&) override
	{
		// From the second cycle on, everything the thread does is counted.
		if (cycles.fetch_add(1) == 0)
			onCallbackThread = true;
		if (cycles.load() == 2000)
		{
			std::lock_guard<std::mutex> guard(lock);
			done.notify_all();
		}
	}
	void wait()
	{
		std::unique_lock<std::mutex> guard(lock);
		done.wait(guard, [this] { return cycles.load() >= 2000; });
	}
	std::atomic<long> cycles{0};
	std::mutex lock;
	std::condition_variable done;
};

} // namespace

TEST(CallbackAllocationTest, TheCallbackThreadAllocatesNothing)
{
	FGlobalDefaultPool* pool = FGlobalDefaultPool::instance();
	pool->removeDefaults(PVurodManager::kGroup);
	pool->setInt(VirtualInterface::kDefaultsGroup, "Count", 1);
	pool->setInt(VirtualInterface::kDefaultsGroup, "Speed 1", 0);
	MarkingProcessor processor;
	auto* manager = new PVurodManager(4);
	manager->setProcessor(&processor);
	manager->open();
	ASSERT_NE(manager->getCurrentDevice(), nullptr);
	processor.wait();
	manager->close();
	EXPECT_EQ(callbackAllocations.load(), 0);
	manager->release();
	FMessenger::instance()->dispatchPostedMessages();
}
