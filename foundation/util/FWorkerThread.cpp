// Worker threads and their job queues.
#include "foundation/util/FWorkerThread.h"

#include <algorithm>

namespace Morvellan {

using Base::Thread::FGuard;

namespace {

std::atomic<FWorkerThread*> processWorker{nullptr};
constexpr int32 kEndWait = 1000;

} // namespace

// FWorkerThread ------------------------------------------------------------------------------------

FWorkerThread::FWorkerThread(const char* name, int32 priority)
    : FThread(name ? name : "Worker Thread", 0), priorityIndex(priority)
{
	workSignal.init();
	pauseSignal.init();
	FWorkerThread* none = nullptr;
	processWorker.compare_exchange_strong(none, this);
}

FWorkerThread::~FWorkerThread()
{
	FWorkerThread* self = this;
	processWorker.compare_exchange_strong(self, nullptr);
	workSignal.destroy();
	pauseSignal.destroy();
}

FWorkerThread* FWorkerThread::getProcessWorker()
{
	return processWorker.load();
}

void FWorkerThread::add(FWorkClass* job, int64 value, bool first)
{
	auto* record = new Record{job, value};
	if (first)
		queue.pushFront(record);
	else
		queue.pushBack(record);
	bool expected = true;
	if (notStarted.compare_exchange_strong(expected, false))
	{
		// The running thread holds a share of the object, so that a thread let go at terminate still
		// finds it.
		++shares;
		if (start() == 0)
			setPriority(priorityIndex);
		else
			--shares;
	}
	workSignal.signal();
}

bool FWorkerThread::addJob(FWorkClass* job, int64 value)
{
	add(job, value, false);
	return true;
}

bool FWorkerThread::addJobFirst(FWorkClass* job, int64 value)
{
	add(job, value, true);
	return true;
}

void FWorkerThread::pause()
{
	if (!paused)
	{
		pauseSignal.reset();
		paused = true;
	}
}

void FWorkerThread::resume()
{
	if (paused)
	{
		paused = false;
		pauseSignal.signal();
	}
}

int32_t FWorkerThread::run()
{
	while (!stopRequested)
	{
		if (paused)
			pauseSignal.wait();
		Record* record;
		{
			FGuard guard(queue.getLock());
			auto& items = queue.unguardedItems();
			record = items.empty() ? nullptr : items.front();
			if (record)
				items.pop_front();
			current = record;
			currentDropped = false;
		}
		if (record)
		{
			onJobStart(record->job);
			const int64 result = record->job->doWork(record->value);
			onJobEnd(record->job, result);
			FGuard guard(queue.getLock());
			// A job that was asked to run again is back in the queue and finishes later.
			if (current == record || currentDropped)
				record->job->done();
			delete record;
			current = nullptr;
			currentDropped = false;
			continue;
		}
		if (stopRequested)
			break;
		onIdle();
		workSignal.wait();
	}
	releaseShare();
	return 0;
}

void FWorkerThread::abortCurrentJob(bool drop)
{
	FGuard guard(queue.getLock());
	if (!current)
		return;
	current->job->cancel(drop);
	if (drop)
		currentDropped = true;
	else // runs again after the current run returned; its done comes with that run
		queue.unguardedItems().push_front(new Record{current->job, current->value});
	current = nullptr;
}

void FWorkerThread::terminate()
{
	stopRequested = true;
	paused = false;
	{
		FGuard guard(queue.getLock());
		if (current)
			current->job->cancel(true);
		auto& items = queue.unguardedItems();
		while (!items.empty())
		{
			Record* record = items.front();
			items.pop_front();
			record->job->cancel(true);
			record->job->done();
			delete record;
		}
	}
	workSignal.signal();
	pauseSignal.signal();
	if (!notStarted)
		waitDead(kEndWait);
	releaseShare();
}

void FWorkerThread::releaseShare()
{
	if (--shares == 0)
		delete this;
}

// FPreferWorkerThread ------------------------------------------------------------------------------

FPreferWorkerThread::FPreferWorkerThread(const char* name) : FThread(name ? name : "Prefer Worker Thread", 0)
{
	workSignal.init();
}

FPreferWorkerThread::~FPreferWorkerThread()
{
	workSignal.destroy();
}

void FPreferWorkerThread::append(Record* record, FUnknown* key)
{
	{
		FGuard guard(lock);
		records.push_back(record);
		keys.push_back(key);
	}
	bool expected = true;
	if (notStarted.compare_exchange_strong(expected, false))
	{
		++shares;
		if (start() == 0)
			setPriority(0);
		else
			--shares;
	}
	// Raised on every add: a check of "no job runs" outside the lock could strand a job.
	workSignal.signal();
}

bool FPreferWorkerThread::addJob(FWorkClass* job, int64 value)
{
	append(new Record{job, value}, nullptr);
	return true;
}

bool FPreferWorkerThread::addKeyedJob(FWorkClass* job, FUnknown* key, int64 value)
{
	if (key)
	{
		FGuard guard(lock);
		if (std::find(keys.begin(), keys.end(), key) != keys.end())
			return false;
		key->addRef();
	}
	append(new Record{job, value}, key);
	return true;
}

bool FPreferWorkerThread::prefer(FUnknown* key)
{
	FGuard guard(lock);
	if (key && currentKey == key)
		return true;
	auto it = std::find(keys.begin(), keys.end(), key);
	if (it == keys.end())
		return false;
	const auto position = it - keys.begin();
	if (position == 0)
		return true;
	Record* record = records[static_cast<std::size_t>(position)];
	keys.erase(it);
	records.erase(records.begin() + position);
	keys.push_front(key);
	records.push_front(record);
	return true;
}

bool FPreferWorkerThread::hasJob(FUnknown* key) const
{
	FGuard guard(lock);
	return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void FPreferWorkerThread::pause()
{
	FGuard guard(lock);
	if (current)
		current->job->cancel(false);
	paused = true;
}

void FPreferWorkerThread::resume()
{
	if (paused)
	{
		paused = false;
		workSignal.signal();
	}
}

int32_t FPreferWorkerThread::run()
{
	while (!stopRequested)
	{
		if (paused)
		{
			workSignal.wait();
			workSignal.reset();
			continue;
		}
		Record* record = nullptr;
		{
			FGuard guard(lock);
			if (!records.empty())
			{
				record = records.front();
				currentKey = keys.front();
				records.pop_front();
				keys.pop_front();
			}
			current = record;
		}
		if (record)
		{
			record->job->doWork(record->value);
			record->job->done();
			FGuard guard(lock);
			delete record;
			if (currentKey)
				currentKey->release();
			current = nullptr;
			currentKey = nullptr;
			continue;
		}
		if (stopRequested)
			break;
		workSignal.wait();
	}
	releaseShare();
	return 0;
}

void FPreferWorkerThread::clearJobs()
{
	paused = false;
	{
		FGuard guard(lock);
		if (current)
			current->job->cancel(true);
		while (!records.empty())
		{
			Record* record = records.front();
			FUnknown* key = keys.front();
			records.pop_front();
			keys.pop_front();
			record->job->cancel(true);
			record->job->done();
			delete record;
			if (key)
				key->release();
		}
	}
	workSignal.signal();
}

void FPreferWorkerThread::terminate()
{
	stopRequested = true;
	clearJobs();
	if (!notStarted)
		waitDead(kEndWait);
	releaseShare();
}

void FPreferWorkerThread::releaseShare()
{
	if (--shares == 0)
		delete this;
}

} // namespace Morvellan
