// The notification flush and the update timer: deferred updates around a messenger pass, the busy flag,
// queued jobs, and the 120 ms timer on the main loop.
#include "foundation/base/time/MainLoop.h"
#include "foundation/base/objects/UpdateHandler.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/messaging/NotificationFlush.h"
#include "foundation/messaging/UpdateTimer.h"
#include "foundation/messaging/tests/MessagingTestSupport.h"
#include "foundation/thread/JobQueue.h"

#include <gtest/gtest.h>

namespace Morvellan {
namespace {

using namespace MessagingTest;
using Ids = std::vector<std::string>;

struct CountingDependent : FObject
{
	void update(FUnknown*, int32 message) override { messages.push_back(message); }
	std::vector<int32> messages;
};

// A changing object with one dependent, registered with the process's update handler.
struct Observed
{
	Observed()
	{
		UpdateHandler::instance(true);
		object.addDependent(&dependent);
	}
	~Observed() { object.removeDependent(&dependent); }

	FObject object;
	CountingDependent dependent;
};

struct FunctionJob : Model::IJob
{
	explicit FunctionJob(std::function<void()> body) : body(std::move(body)) {}
	void run() override { body(); }
	std::function<void()> body;
};

class NotificationFlushTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		messenger = FMessenger::instance();
		ASSERT_NE(messenger, nullptr);
	}
	void TearDown() override
	{
		messenger->cancelPostedMessages(&receiver, nullptr);
		clearJobQueue();
	}

	FMessenger* messenger = nullptr;
	RecordingReceiver receiver;
};

TEST_F(NotificationFlushTest, BusyFlagHoldsEverythingBack)
{
	Observed observed;
	observed.object.postDeferredChange(1);
	messenger->postMessage(&receiver, new FMessage("held"), false, 0);
	int jobs = 0;
	getJobQueue()->push(std::make_unique<FunctionJob>([&] { ++jobs; }));

	bool busy = true;
	flushPendingNotifications(&busy, true);
	EXPECT_TRUE(observed.dependent.messages.empty());
	EXPECT_TRUE(receiver.ids.empty());
	EXPECT_EQ(jobs, 0);

	busy = false;
	flushPendingNotifications(&busy, true);
	EXPECT_EQ(observed.dependent.messages, std::vector<int32>{1});
	EXPECT_EQ(receiver.ids, (Ids{"held"}));
	EXPECT_EQ(jobs, 1);
}

TEST_F(NotificationFlushTest, MessageAndTheUpdateItCausesArriveInOneFlushAndRepeatsCollapse)
{
	Observed observed;
	receiver.action = [&](FMessage*) {
		observed.object.postDeferredChange(1);
		observed.object.postDeferredChange(1);
		observed.object.postDeferredChange(1);
	};
	messenger->postMessage(&receiver, new FMessage("causesUpdate"), false, 0);
	flushPendingNotifications(nullptr, false);
	EXPECT_EQ(receiver.ids, (Ids{"causesUpdate"}));
	EXPECT_EQ(observed.dependent.messages, std::vector<int32>{1});
	flushPendingNotifications(nullptr, false);
	EXPECT_EQ(observed.dependent.messages, std::vector<int32>{1});
}

TEST_F(NotificationFlushTest, DelayTwoIsDeliveredByTheThirdFlush)
{
	messenger->postMessage(&receiver, new FMessage("delayed"), false, 2);
	flushPendingNotifications(nullptr, false);
	flushPendingNotifications(nullptr, false);
	EXPECT_TRUE(receiver.ids.empty());
	flushPendingNotifications(nullptr, false);
	EXPECT_EQ(receiver.ids, (Ids{"delayed"}));
}

TEST_F(NotificationFlushTest, JobsRunOnlyWhenAskedAndOnlyThoseQueuedAtTheStart)
{
	std::vector<int> ran;
	getJobQueue()->push(std::make_unique<FunctionJob>([&] {
		ran.push_back(1);
		getJobQueue()->push(std::make_unique<FunctionJob>([&] { ran.push_back(3); }));
	}));
	getJobQueue()->push(std::make_unique<FunctionJob>([&] { ran.push_back(2); }));
	flushPendingNotifications(nullptr, false);
	EXPECT_TRUE(ran.empty());
	flushPendingNotifications(nullptr, true);
	EXPECT_EQ(ran, (std::vector<int>{1, 2}));
	clearJobQueue();
	flushPendingNotifications(nullptr, true);
	EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(NotificationFlushTest, UpdateTimerFlushesOnTheMainLoopAfter120MillisecondsUnlessSuspended)
{
	UpdateTimer timer;
	ASSERT_NE(timer.getTimer(), nullptr);
	timer.suspended = true;
	messenger->postMessage(&receiver, new FMessage("byTick"), false, 0);
	timer.onTimer(timer.getTimer());
	EXPECT_TRUE(receiver.ids.empty());
	timer.suspended = false;

	const double start = MainLoop::now();
	const double limit = start + 10.0;
	while (receiver.ids.empty() && MainLoop::now() < limit)
		MainLoop::instance().runOnce(20);
	ASSERT_EQ(receiver.ids, (Ids{"byTick"}));
	EXPECT_GE(MainLoop::now() - start, 0.110);
	EXPECT_EQ(receiver.threads.front(), std::this_thread::get_id());
}

} // namespace
} // namespace Morvellan
