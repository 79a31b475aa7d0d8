#include "foundation/util/FWorkerThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {

// What the jobs of one test did, in order.
struct Journal
{
	std::mutex mutex;
	std::condition_variable changed;
	std::vector<std::string> ran;
	std::vector<std::string> finished;
	bool gateOpen = false;
	bool blockerStarted = false;

	void waitFinished(std::size_t count)
	{
		std::unique_lock lock(mutex);
		changed.wait(lock, [&] { return finished.size() >= count; });
	}
	void waitBlockerStarted()
	{
		std::unique_lock lock(mutex);
		changed.wait(lock, [&] { return blockerStarted; });
	}
	void openGate()
	{
		std::lock_guard lock(mutex);
		gateOpen = true;
		changed.notify_all();
	}
};

class Job : public FWorkClass
{
public:
	Job(Journal& journal, std::string name, bool blocks = false) : journal(journal), name(std::move(name)), blocks(blocks) {}

	int64 doWork(int64 value) override
	{
		std::unique_lock lock(journal.mutex);
		journal.ran.push_back(name);
		if (blocks)
		{
			journal.blockerStarted = true;
			journal.changed.notify_all();
			journal.changed.wait(lock, [&] { return journal.gateOpen || isCancelled(); });
		}
		return value;
	}
	void done() override
	{
		{
			std::lock_guard lock(journal.mutex);
			journal.finished.push_back(name);
			journal.changed.notify_all();
		}
		delete this;
	}
	void cancel(bool state) override
	{
		std::lock_guard lock(journal.mutex);
		FWorkClass::cancel(state);
		journal.changed.notify_all();
	}

private:
	Journal& journal;
	std::string name;
	bool blocks;
};

class Key : public FUnknown
{
public:
	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return ++references; }
	uint32 release() override { return --references; }
	std::atomic<uint32> references{1};
};

} // namespace

TEST(FWorkerThreadTest, NoJobNoThread)
{
	auto* worker = new FWorkerThread;
	EXPECT_FALSE(worker->isStarted());
	EXPECT_EQ(FWorkerThread::getProcessWorker(), worker);
	worker->terminate();
	EXPECT_EQ(FWorkerThread::getProcessWorker(), nullptr);
}

TEST(FWorkerThreadTest, JobAddedFirstRunsRightAfterTheRunningOne)
{
	Journal journal;
	auto* worker = new FWorkerThread("Test Worker");
	worker->addJob(new Job(journal, "blocker", true), 0);
	EXPECT_TRUE(worker->isStarted());
	journal.waitBlockerStarted();
	worker->addJob(new Job(journal, "a"), 0);
	worker->addJob(new Job(journal, "b"), 0);
	worker->addJobFirst(new Job(journal, "first"), 0);
	journal.openGate();
	journal.waitFinished(4);
	EXPECT_EQ(journal.ran, (std::vector<std::string>{"blocker", "first", "a", "b"}));
	worker->terminate();
}

TEST(FWorkerThreadTest, TerminateFinishesQueuedJobsWithoutRunningThem)
{
	Journal journal;
	auto* worker = new FWorkerThread("Test Worker");
	worker->addJob(new Job(journal, "blocker", true), 0);
	journal.waitBlockerStarted();
	worker->addJob(new Job(journal, "a"), 0);
	worker->addJob(new Job(journal, "b"), 0);
	worker->terminate(); // cancels the blocker, which then returns
	journal.waitFinished(3);
	EXPECT_EQ(journal.ran, (std::vector<std::string>{"blocker"}));
	EXPECT_EQ(journal.finished.size(), 3u);
}

TEST(FWorkerThreadTest, PausedWorkerKeepsItsJobsUntilResumed)
{
	Journal journal;
	auto* worker = new FWorkerThread("Test Worker");
	worker->addJob(new Job(journal, "blocker", true), 0);
	journal.waitBlockerStarted();
	worker->pause();
	worker->addJob(new Job(journal, "later"), 0);
	journal.openGate();
	journal.waitFinished(1);
	EXPECT_EQ(worker->countJobs(), 1);
	worker->resume();
	journal.waitFinished(2);
	EXPECT_EQ(journal.ran.back(), "later");
	worker->terminate();
}

TEST(FPreferWorkerThreadTest, PreferMovesAKeyedJobToTheFront)
{
	Journal journal;
	Key k1, k2, k3, unknown;
	auto* worker = new FPreferWorkerThread;
	worker->addJob(new Job(journal, "blocker", true), 0);
	journal.waitBlockerStarted();
	EXPECT_TRUE(worker->addKeyedJob(new Job(journal, "one"), &k1, 0));
	EXPECT_TRUE(worker->addKeyedJob(new Job(journal, "two"), &k2, 0));
	EXPECT_TRUE(worker->addKeyedJob(new Job(journal, "three"), &k3, 0));
	auto* refused = new Job(journal, "again");
	EXPECT_FALSE(worker->addKeyedJob(refused, &k1, 0));
	delete refused;
	EXPECT_EQ(k1.references, 2u);

	EXPECT_FALSE(worker->prefer(&unknown));
	EXPECT_TRUE(worker->prefer(&k1)); // already first
	EXPECT_TRUE(worker->prefer(&k3));
	EXPECT_TRUE(worker->hasJob(&k2));
	journal.openGate();
	journal.waitFinished(4);
	EXPECT_EQ(journal.ran, (std::vector<std::string>{"blocker", "three", "one", "two"}));
	EXPECT_FALSE(worker->hasJob(&k2));
	worker->terminate();
	EXPECT_EQ(k1.references, 1u);
	EXPECT_EQ(k3.references, 1u);
}

TEST(FPreferWorkerThreadTest, TerminateFinishesQueuedKeyedJobsAndReleasesTheirKeys)
{
	Journal journal;
	Key key;
	auto* worker = new FPreferWorkerThread;
	worker->addJob(new Job(journal, "blocker", true), 0);
	journal.waitBlockerStarted();
	worker->addKeyedJob(new Job(journal, "queued"), &key, 0);
	worker->terminate();
	journal.waitFinished(2);
	EXPECT_EQ(journal.ran, (std::vector<std::string>{"blocker"}));
	EXPECT_EQ(key.references, 1u);
}
