// The event-queue accessor: the null queue when nothing is installed, the installed provider's queue otherwise.
#include "foundation/core/AnyData.h"
#include "foundation/core/DefaultProvider.h"
#include "foundation/core/EventQueueProvider.h"

#include <gtest/gtest.h>

namespace Morvellan {
namespace {

struct CountingJob : Model::IJob
{
	CountingJob(int& runs, int& destroyed) : runs(runs), destroyed(destroyed) {}
	~CountingJob() override { ++destroyed; }
	void run() override { ++runs; }
	int& runs;
	int& destroyed;
};

struct RecordingQueue : Model::IEventQueue
{
	void push(std::unique_ptr<Model::IJob>&& job) override { job->run(); }
	bool execute(std::unique_ptr<Model::IJob> job) override
	{
		job->run();
		return true;
	}
	int32_t processOne() override { return 0; }
	void processAll() override {}
	void clear() override {}
	bool isWorkerThread() override { return true; }
};

TEST(EventQueueProviderTest, WithoutProviderTheNullQueueRunsNothing)
{
	ASSERT_EQ(Model::eventQueueProvider, nullptr);
	Model::IEventQueue* queue = Model::getEventQueue();
	ASSERT_EQ(queue, &Model::NoEventQueue::instance());

	int runs = 0, destroyed = 0;
	{
		// The null queue leaves the job with its owner, which destroys it.
		std::unique_ptr<Model::IJob> job = std::make_unique<CountingJob>(runs, destroyed);
		queue->push(std::move(job));
		EXPECT_NE(job, nullptr);
	}
	EXPECT_FALSE(queue->execute(std::make_unique<CountingJob>(runs, destroyed)));
	EXPECT_EQ(runs, 0);
	EXPECT_EQ(destroyed, 2);
	EXPECT_EQ(queue->processOne(), 0);
	EXPECT_FALSE(queue->isQueueThread());
	// The null worker: every caller is on its thread.
	EXPECT_TRUE(Model::getNoQueueWorker()->isCurrentThread());
	EXPECT_EQ(Model::getNoQueueWorker(), Model::getNoQueueWorker());
}

TEST(EventQueueProviderTest, InstalledDefaultProviderMakesItsQueueOnceAndSetBorrowsAnother)
{
	Core::DefaultProvider<Model::IEventQueue, RecordingQueue> provider;
	Model::eventQueueProvider = &provider;
	Model::IEventQueue* made = Model::getEventQueue();
	EXPECT_NE(made, &Model::NoEventQueue::instance());
	EXPECT_EQ(Model::getEventQueue(), made);
	EXPECT_TRUE(made->isQueueThread());

	RecordingQueue other;
	EXPECT_TRUE(provider.set(&other));
	EXPECT_EQ(Model::getEventQueue(), &other);
	provider.set(nullptr);
	EXPECT_EQ(Model::getEventQueue(), made);

	provider.reset();
	EXPECT_EQ(provider.held(), nullptr);
	EXPECT_NE(Model::getEventQueue(), nullptr);
	Model::eventQueueProvider = nullptr;
	EXPECT_EQ(Model::getEventQueue(), &Model::NoEventQueue::instance());
}

TEST(AnyDataTest, DeleterRunsOnceForTheLastHolder)
{
	static int deletions = 0;
	deletions = 0;
	int object = 0;
	{
		Core::AnyData first("Model::IEventQueue", &object, [](void*) { ++deletions; });
		Core::AnyData second(std::move(first));
		EXPECT_EQ(first.object, nullptr);
		EXPECT_EQ(second.object, &object);
		EXPECT_EQ(deletions, 0);
	}
	EXPECT_EQ(deletions, 1);
}

} // namespace
} // namespace Morvellan
