// Installing the event queue in a component context and through the default provider.
#include "foundation/core/EventQueueProvider.h"
#include "foundation/core/ComponentContext.h"
#include "foundation/messaging/EventQueueInstallation.h"
#include "foundation/messaging/NotificationFlush.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Morvellan {
namespace {

// A context that answers every lookup with an object registered under another type name.
class MislabelledContext : public Core::ComponentContext
{
public:
	Core::AnyRef find(std::string_view) const override
	{
		static int foreign = 0;
		return {"Model::IEventQueueX", &foreign};
	}
};

// Counts registrations under the event queue's name.
struct AddCounter
{
	explicit AddCounter(Core::IComponentContext& context)
	{
		context.addListener("Model::IEventQueue", {this, [](void* owner, void* object, int) {
			                                           if (object)
				                                           ++static_cast<AddCounter*>(owner)->adds;
		                                           }});
	}
	int adds = 0;
};

struct FixedWorker : Model::IQueueWorker
{
	explicit FixedWorker(bool answer) : answer(answer) {}
	void wake() override {}
	bool isCurrentThread() override { return answer; }
	bool answer;
};

class EventQueueInstallationTest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		getJobQueue()->setWakeUpHook(nullptr);
		Model::eventQueueProvider = nullptr;
	}
};

TEST_F(EventQueueInstallationTest, InstallsOnceUnderItsNameAndAskTheHookForTheQueueThread)
{
	Core::ComponentContext context;
	AddCounter counter(context);
	FixedWorker mainThread(true);
	installEventQueue(context, &mainThread);
	Model::IEventQueue* queue = findEventQueue(context);
	ASSERT_NE(queue, nullptr);
	EXPECT_NE(dynamic_cast<Threading::EventQueue*>(queue), nullptr);
	EXPECT_TRUE(queue->isQueueThread());
	EXPECT_EQ(getJobQueue()->wakeUpHook(), &mainThread);

	installEventQueue(context);
	EXPECT_EQ(counter.adds, 1) << "a context that has a queue is left as it is";
	EXPECT_EQ(findEventQueue(context), queue);
}

TEST_F(EventQueueInstallationTest, EntryOfAnotherTypeNameIsNoEventQueue)
{
	MislabelledContext context;
	EXPECT_EQ(findEventQueue(context), nullptr);
}

TEST_F(EventQueueInstallationTest, DefaultProviderBecomesTheAccessorsSourceWithAFreshQueue)
{
	FixedWorker elsewhere(false);
	EventQueueProvider* provider = installDefaultEventQueueProvider(&elsewhere);
	ASSERT_NE(provider, nullptr);
	Model::IEventQueue* first = Model::getEventQueue();
	EXPECT_EQ(first, provider->get());
	EXPECT_NE(first, &Model::NoEventQueue::instance());
	EXPECT_FALSE(first->isQueueThread());

	FixedWorker mainThread(true);
	EXPECT_EQ(installDefaultEventQueueProvider(&mainThread), provider);
	EXPECT_EQ(provider->held(), nullptr) << "the queue it held was deleted";
	EXPECT_TRUE(Model::getEventQueue()->isQueueThread());
}

} // namespace
} // namespace Morvellan
