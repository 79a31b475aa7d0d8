// The event-queue accessor: the queue through which code hands small jobs to the main thread, or a null
// queue that drops them when the application has installed none.
#pragma once

#include "foundation/core/ITProvider.h"
#include "foundation/thread/IJobQueue.h"

namespace Morvellan::Model {

// Never answers null: the installed provider's queue, else the process-wide NoEventQueue.
IEventQueue* getEventQueue();

// The provider getEventQueue consults; null until the application installs one.
extern Core::ITProvider<IEventQueue>* eventQueueProvider;

// Runs nothing: posted jobs are dropped unrun, execute answers false, and no thread is the queue's.
class NoEventQueue final : public IEventQueue
{
public:
	void push(std::unique_ptr<IJob> job) override;
	bool execute(std::unique_ptr<IJob> job) override;
	int32_t processOne() override { return 0; }
	void processAll() override {}
	void clear() override {}
	bool isWorkerThread() override { return false; }

	static NoEventQueue& instance();
};

} // namespace Morvellan::Model
