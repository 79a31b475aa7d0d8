// What the program entry does, end to end: the command line from argv, the application's root context
// whose initializer registers an event queue, a clock and an alert dialog, and the way down again.
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/base/time/MainLoop.h"
#include "foundation/core/AlertDialog.h"
#include "foundation/core/AppContext.h"
#include "foundation/core/CoreHooks.h"
#include "foundation/core/DefaultProvider.h"
#include "foundation/core/EventQueueProvider.h"
#include "foundation/system/CommandLine.h"
#include "foundation/system/ProcessClock.h"
#include "foundation/thread/JobQueue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace Morvellan {
namespace {

std::vector<std::string> log;

// Wakes the main loop, which then runs the queued jobs.
struct MainLoopWorker : Model::IQueueWorker
{
	void wake() override
	{
		MainLoop::instance().addTimer(MainLoop::now(), 0, [](void*) { Threading::globalJobQueue().processAll(); },
		                              nullptr);
	}
	bool isCurrentThread() override { return MainLoop::isLoopThread(); }
};

struct TestClock : Time::IProcessClock
{
	~TestClock() override { log.push_back("Time::IProcessClock"); }
	int64_t getNanoseconds() override { return 123456789; }
	int64_t getSystemMilliseconds() override { return 123; }
	uint32_t getMilliseconds() override { return 1; }
};

struct TestDialog : Alert::IDialog
{
	virtual ~TestDialog() { log.push_back("Alert::IDialog"); }
	void run(Alert::Response& response, const Alert::Request& request) override
	{
		log.push_back("asked: " + std::string(request.message.begin(), request.message.end()));
		response.answer = 1;
	}
};

struct LoggedQueue : Model::IEventQueue
{
	~LoggedQueue() override { log.push_back("Model::IEventQueue"); }
	void push(std::unique_ptr<Model::IJob>&& job) override { queue.push(std::move(job)); }
	bool execute(std::unique_ptr<Model::IJob> job) override { return queue.execute(std::move(job)); }
	int32_t processOne() override { return queue.processOne(); }
	void processAll() override { queue.processAll(); }
	void clear() override { queue.clear(); }
	bool isWorkerThread() override { return queue.isWorkerThread(); }
	Threading::EventQueue queue;
};

struct Job : Model::IJob
{
	void run() override { log.push_back("job ran"); }
};

TEST(StartUpIntegrationTest, ProgramEntryToShutdown)
{
	static MainLoopWorker worker;
	Threading::globalJobQueue().setWorker(&worker);

	const char* argv[] = {"/opt/Orvessa.app/Contents/x86_64-linux/Orvessa", "--system_time"};
	System::setProcessArguments(2, argv);
	System::installCommandLine();

	static Core::DefaultProvider<Core::IAppRootContext, Core::AppContext> rootProvider;
	Core::appContextProvider = &rootProvider;
	auto* context = static_cast<Core::AppContext*>(rootProvider.get());
	context->setInitializer([](Core::ComponentRegistry& registry, const Core::AppConfig&) {
		registry.add(Core::AnyData("Model::IEventQueue", static_cast<Model::IEventQueue*>(new LoggedQueue),
		                           [](void* o) { delete static_cast<Model::IEventQueue*>(o); }));
		registry.add(Core::AnyData("Alert::IDialog", static_cast<Alert::IDialog*>(new TestDialog),
		                           [](void* o) { delete static_cast<TestDialog*>(static_cast<Alert::IDialog*>(o)); }));
		if (Model::getCommandLine()->find("--system_time") != Model::getCommandLine()->end())
			registry.add(Core::AnyData("Time::IProcessClock", static_cast<Time::IProcessClock*>(new TestClock),
			                           [](void* o) { delete static_cast<Time::IProcessClock*>(o); }));
		return true;
	});
	context->setTerminator([](Core::ComponentRegistry& registry) {
		registry.clear();
		return true;
	});
	ASSERT_TRUE(context->initialize(Core::AppConfig(), nullptr));
	Time::useSystemProcessClock();
	OneTimeProcedure::runInitProcedures(UINT32_MAX);
	for (const char* hook : {"hook A", "hook B", "hook C"})
		Core::addShutdownHook([hook] {
			log.push_back(hook);
			return true;
		});

	Model::getEventQueue()->push(std::make_unique<Job>());
	for (int i = 0; i < 100 && log.empty(); ++i)
		MainLoop::instance().runOnce(100);
	EXPECT_EQ(log, std::vector<std::string>{"job ran"});

	EXPECT_EQ(Time::getNanoseconds(), 123456789);
	EXPECT_TRUE(Alert::askQuestion(u"Quit?", u"Quit", u"Cancel"));

	log.clear();
	EXPECT_TRUE(context->terminate());
	EXPECT_FALSE(context->terminate());
	OneTimeProcedure::runTermProcedures();
	EXPECT_EQ(log, (std::vector<std::string>{"Alert::IDialog", "Model::IEventQueue", "Time::IProcessClock", "hook C",
	                                         "hook B", "hook A"}));
	// The services fall back to their null objects and default clock.
	EXPECT_FALSE(Alert::askQuestion(u"Again?", nullptr, nullptr));
	EXPECT_NE(Time::getNanoseconds(), 123456789);
	EXPECT_EQ(Model::getEventQueue(), &Model::NoEventQueue::instance());

	Threading::globalJobQueue().setWorker(nullptr);
	Core::appContextProvider = nullptr;
	Model::commandLineProvider = nullptr;
}

} // namespace
} // namespace Morvellan
