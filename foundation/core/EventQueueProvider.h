// The event-queue accessor: the queue through which code hands small jobs to the main thread, or a null
// queue that leaves them with their owner when the application has none.
#pragma once

#include "foundation/core/ComponentRef.h"
#include "foundation/core/ITProvider.h"
#include "foundation/thread/IJobQueue.h"

namespace Morvellan::Model {

inline constexpr const char* kEventQueueComponentName = "Model::IEventQueue";

// Never answers null: the installed provider's queue; otherwise the queue registered under
// "Model::IEventQueue" in the application's root context, else the process-wide NoEventQueue.
IEventQueue* getEventQueue(bool refresh = false);

// The provider getEventQueue consults; null until the application installs one or the first call installs
// the built-in one.
extern Core::ITProvider<IEventQueue>* eventQueueProvider;

// Runs nothing: a posted job stays with its owner, execute answers false, and no thread is the queue's.
class NoEventQueue final : public IEventQueue
{
public:
	void push(std::unique_ptr<IJob>&& job) override;
	bool execute(std::unique_ptr<IJob> job) override;
	int32_t processOne() override { return 0; }
	void processAll() override {}
	void clear() override {}
	bool isWorkerThread() override { return false; }

	static NoEventQueue& instance();
};

// The worker of a queue that has none: nothing to wake, and every caller counts as the worker's thread, so
// execute runs jobs at once on the caller.
class NoQueueWorker final : public IQueueWorker
{
public:
	void wake() override {}
	bool isCurrentThread() override { return true; }
};

// The process-wide instance the composition root hands a queue in the start mode without a main loop.
IQueueWorker* getNoQueueWorker();

} // namespace Morvellan::Model

template <>
struct Morvellan::Core::ComponentName<Morvellan::Model::IEventQueue>
{
	static constexpr const char* value = Morvellan::Model::kEventQueueComponentName;
};
