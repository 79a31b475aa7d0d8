// Threads that run jobs one after the other: the general worker (the process worker thread among them)
// and a variant whose keyed jobs can be moved to the front.
#pragma once

#include "foundation/base/objects/FUnknown.h"
#include "foundation/base/threads/FConditionSignal.h"
#include "foundation/base/threads/FThread.h"
#include "foundation/util/FLockedQueue.h"

#include <atomic>
#include <deque>

namespace Morvellan {

class FWorkClass
{
public:
	virtual ~FWorkClass() = default;
	virtual int64 doWork(int64 value) = 0;
	// Called once, after the job ran or when it was dropped; the usual job deletes itself here.
	virtual void done() = 0;
	virtual void cancel(bool state) { cancelled = state; }
	bool isCancelled() const { return cancelled; }

protected:
	std::atomic<bool> cancelled{false};
};

class IWorkerThread
{
public:
	virtual ~IWorkerThread() = default;
	virtual bool addJob(FWorkClass* job, int64 value) = 0;
	virtual void pause() = 0;
	virtual void resume() = 0;
	virtual void terminate() = 0;
};

class FWorkerThread : public Base::Thread::FThread, public IWorkerThread
{
public:
	explicit FWorkerThread(const char* name = "Worker Thread", int32 priorityIndex = 0);

	// The process worker thread: the first one made; null when none exists.
	static FWorkerThread* getProcessWorker();

	bool addJob(FWorkClass* job, int64 value) override;
	bool addJobFirst(FWorkClass* job, int64 value);
	void pause() override;
	void resume() override;
	// Ends the thread after the running job, finishes queued jobs unrun and destroys this object.
	void terminate() override;
	void abortCurrentJob(bool drop);

	bool isStarted() const { return !notStarted; }
	int32 countJobs() const { return queue.count(); }

protected:
	~FWorkerThread() override;

	int32_t run() override;
	virtual void onJobStart(FWorkClass*) {}
	virtual void onJobEnd(FWorkClass*, int64) {}
	virtual void onIdle() {}

private:
	struct Record
	{
		FWorkClass* job;
		int64 value;
	};

	void add(FWorkClass* job, int64 value, bool first);
	// Ends the object once both the caller of terminate and the thread have let go of it.
	void releaseShare();

	Base::Thread::FConditionSignal workSignal;
	Base::Thread::FConditionSignal pauseSignal;
	FLockedQueue<Record> queue;
	std::atomic<bool> notStarted{true};
	std::atomic<bool> stopRequested{false};
	std::atomic<bool> paused{false};
	int32 priorityIndex;
	Record* current = nullptr;
	bool currentDropped = false;
	std::atomic<int32> shares{1};
};

class FPreferWorkerThread : public Base::Thread::FThread, public IWorkerThread
{
public:
	explicit FPreferWorkerThread(const char* name = "Prefer Worker Thread");

	bool addJob(FWorkClass* job, int64 value) override;
	bool addKeyedJob(FWorkClass* job, FUnknown* key, int64 value);
	bool prefer(FUnknown* key);
	bool hasJob(FUnknown* key) const;
	void pause() override;
	void resume() override;
	void clearJobs();
	void terminate() override;

	bool isStarted() const { return !notStarted; }

protected:
	~FPreferWorkerThread() override;
	int32_t run() override;

private:
	struct Record
	{
		FWorkClass* job;
		int64 value;
	};

	void append(Record* record, FUnknown* key);
	void releaseShare();

	Base::Thread::FConditionSignal workSignal;
	mutable Base::Thread::FLock lock{"FLock"};
	std::deque<Record*> records;
	std::deque<FUnknown*> keys;
	Record* current = nullptr;
	FUnknown* currentKey = nullptr;
	std::atomic<bool> notStarted{true};
	std::atomic<bool> stopRequested{false};
	std::atomic<bool> paused{false};
	std::atomic<int32> shares{1};
};

} // namespace Morvellan
