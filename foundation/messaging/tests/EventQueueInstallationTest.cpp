// Installing the event queue in a component context and through the default provider.
#include "foundation/core/EventQueueProvider.h"
#include "foundation/core/IComponentContext.h"
#include "foundation/messaging/EventQueueInstallation.h"
#include "foundation/messaging/NotificationFlush.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Morvellan {
namespace {

// A context over a plain map; it can be told to refuse registrations.
class MapContext : public Core::IComponentContext, public Core::IComponentRegistry
{
public:
	Core::AnyRef find(std::string_view name) const override
	{
		auto it = entries.find(std::string(name));
		if (it == entries.end())
			return {};
		return {it->second.name, it->second.object};
	}
	Core::AnyRef addListener(std::string_view name, const Core::ComponentListener&) override { return find(name); }
	void removeListener(std::string_view, void*) override {}

	void add(Core::AnyData&& data) override
	{
		++adds;
		if (refuse)
			return;
		entries[data.name] = std::move(data);
	}
	void remove(std::string_view name) override { entries.erase(std::string(name)); }
	void clear() override { entries.clear(); }
	bool isEmpty() const override { return entries.empty(); }

	Core::IComponentRegistry& registry() override { return *this; }
	const Core::IComponentRegistry& registry() const override { return *this; }
	bool terminate() override { return true; }
	void dispose() override {}

	std::map<std::string, Core::AnyData> entries;
	int adds = 0;
	bool refuse = false;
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
	MapContext context;
	FixedWorker mainThread(true);
	installEventQueue(context, &mainThread);
	Model::IEventQueue* queue = findEventQueue(context);
	ASSERT_NE(queue, nullptr);
	EXPECT_NE(dynamic_cast<Threading::EventQueue*>(queue), nullptr);
	EXPECT_TRUE(queue->isQueueThread());
	EXPECT_EQ(getJobQueue()->wakeUpHook(), &mainThread);

	installEventQueue(context);
	EXPECT_EQ(context.adds, 1) << "a context that has a queue is left as it is";
	EXPECT_EQ(findEventQueue(context), queue);
}

TEST_F(EventQueueInstallationTest, EntryOfAnotherTypeNameIsNoEventQueue)
{
	MapContext context;
	static int foreign = 0;
	context.entries["Model::IEventQueue"] = Core::AnyData("Model::IEventQueueX", &foreign, nullptr);
	EXPECT_EQ(findEventQueue(context), nullptr);
}

TEST_F(EventQueueInstallationTest, QueueRefusedByTheContextIsNotKept)
{
	MapContext context;
	context.refuse = true;
	installEventQueue(context);
	EXPECT_EQ(context.adds, 1);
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
