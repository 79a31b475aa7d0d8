// Shared services reached through their accessors: name resolution in the root context, null services.
#include "foundation/core/AlertDialog.h"
#include "foundation/core/AppContext.h"
#include "foundation/core/CommandLine.h"
#include "foundation/core/DefaultProvider.h"
#include "foundation/core/EventQueueProvider.h"
#include "foundation/core/ResourceManager.h"
#include "foundation/core/WaitStatus.h"

#include <gtest/gtest.h>

#include <thread>

namespace Morvellan {
namespace {

struct ScriptedDialog : Alert::IDialog
{
	int32 answer = 1;
	bool notAgain = true;
	Alert::Request last;
	int runs = 0;
	void run(Alert::Response& response, const Alert::Request& request) override
	{
		++runs;
		last.kind = request.kind;
		last.message = request.message;
		last.button1 = request.button1;
		last.wantNotAgain = request.wantNotAgain;
		response.answer = answer;
		response.notAgain = notAgain;
	}
};

// Installs an application context for one test and takes it down again.
struct RootContextScope
{
	RootContextScope() { Core::appContextProvider = &provider; }
	~RootContextScope()
	{
		provider.get()->registry().clear();
		Core::appContextProvider = nullptr;
		Alert::getDialog(true);
	}
	Core::DefaultProvider<Core::IAppRootContext, Core::AppContext> provider;
};

TEST(SharedServicesTest, WithoutRootContextAlertsAnswerNoAndMinusOne)
{
	ASSERT_EQ(Core::appContextProvider, nullptr);
	EXPECT_FALSE(Alert::askQuestion(u"Save?", u"Yes", u"No"));
	EXPECT_FALSE(Alert::confirmWarning(u"Delete?", nullptr, nullptr));
	bool notAgain = true;
	EXPECT_EQ(Alert::showAlert(Alert::kWarning, u"m", nullptr, nullptr, nullptr, &notAgain), -1);
	EXPECT_FALSE(notAgain);
	EXPECT_NE(dynamic_cast<Model::NoAlertDialog*>(Alert::getDialog()), nullptr);
	EXPECT_EQ(Core::appContextProvider, nullptr); // resolving installs no root context
}

TEST(SharedServicesTest, DialogRegisteredInTheRootContextIsFoundAndFollowed)
{
	RootContextScope scope;
	auto& registry = scope.provider.get()->registry();
	static ScriptedDialog dialog;
	registry.add(Core::AnyData("Alert::IDialog", static_cast<Alert::IDialog*>(&dialog), nullptr));
	EXPECT_EQ(Alert::getDialog(true), &dialog);

	const struct
	{
		int32 answer;
		bool yes;
	} cases[] = {{1, true}, {0, false}, {2, false}, {3, false}};
	for (const auto& c : cases)
	{
		dialog.answer = c.answer;
		EXPECT_EQ(Alert::askQuestion(u"Quit?", u"Quit", u"Stay"), c.yes) << c.answer;
		EXPECT_EQ(Alert::confirmWarning(u"Sure?", u"OK", u"Cancel"), c.yes) << c.answer;
	}
	EXPECT_EQ(dialog.last.kind, Alert::kWarning);
	EXPECT_EQ(dialog.last.button1, u"OK");

	bool notAgain = false;
	dialog.answer = 2;
	EXPECT_EQ(Alert::showAlert(Alert::kInformation, u"Info", nullptr, nullptr, nullptr, &notAgain), 2);
	EXPECT_TRUE(dialog.last.wantNotAgain);
	EXPECT_TRUE(notAgain);
	EXPECT_EQ(dialog.last.button1, u"");

	// Removal reaches the provider's cache through its subscription.
	registry.remove("Alert::IDialog");
	EXPECT_EQ(Alert::showAlert(Alert::kWarning, u"x", nullptr, nullptr, nullptr, nullptr), -1);
	registry.add(Core::AnyData("Alert::IDialog", static_cast<Alert::IDialog*>(&dialog), nullptr));
	EXPECT_EQ(Alert::getDialog(), &dialog);
}

// A root context whose entry under "Alert::IDialog" reports another type name.
struct MislabelledContext : Core::AppContext
{
	static ScriptedDialog dialog;
	Core::AnyRef find(std::string_view) const override { return {"Alert::IDialogs", &dialog}; }
	Core::AnyRef addListener(std::string_view name, const Core::ComponentListener& listener) override
	{
		Core::AppContext::addListener(name, listener);
		return find(name);
	}
};
ScriptedDialog MislabelledContext::dialog;

TEST(SharedServicesTest, ComponentUnderTheNameWithAnotherTypeNameIsIgnored)
{
	Core::DefaultProvider<Core::IAppRootContext, MislabelledContext> provider;
	Core::appContextProvider = &provider;
	EXPECT_NE(Alert::getDialog(true), &MislabelledContext::dialog);
	EXPECT_FALSE(Alert::askQuestion(u"?", nullptr, nullptr));
	EXPECT_EQ(MislabelledContext::dialog.runs, 0);
	Core::appContextProvider = nullptr;
	Alert::getDialog(true);
}

TEST(SharedServicesTest, NullEventQueueLeavesThePostedJobWithItsOwner)
{
	struct Job : Model::IJob
	{
		void run() override { ++runs; }
		int runs = 0;
	};
	Model::IEventQueue* queue = Model::getEventQueue(true);
	EXPECT_EQ(queue, &Model::NoEventQueue::instance());
	auto owned = std::make_unique<Job>();
	Job* raw = owned.get();
	std::unique_ptr<Model::IJob> job = std::move(owned);
	queue->push(std::move(job));
	ASSERT_NE(job, nullptr);
	EXPECT_EQ(job.get(), raw);
	EXPECT_EQ(raw->runs, 0);
	EXPECT_FALSE(queue->isQueueThread());
}

TEST(SharedServicesTest, NullResourceManagerAndCommandLineAnswerEmpty)
{
	Resource::Record record = Resource::getManager()->lookup("icon", 0);
	EXPECT_EQ(record.status, 0u);
	EXPECT_EQ(record.object.get(), nullptr);
	Model::ICommandLine* line = Model::getCommandLine();
	EXPECT_EQ(line->size(), 0u);
	EXPECT_EQ(line->find("--std_time"), line->end());
	EXPECT_EQ(line->begin(), line->end());
}

struct RecordingWaitStatus : Model::IWaitStatus
{
	static constexpr const char* kComponentName = "Model::IWaitStatus";
	bool waiting = false;
	int sets = 0;
	int refreshes = 0;
	bool isWaiting() override { return waiting; }
	void setWaiting(bool value) override
	{
		waiting = value;
		++sets;
	}
	void refresh() override { ++refreshes; }
};

struct MainThreadQueue : Model::IEventQueue
{
	void push(std::unique_ptr<Model::IJob>&&) override {}
	bool execute(std::unique_ptr<Model::IJob>) override { return true; }
	int32_t processOne() override { return 0; }
	void processAll() override {}
	void clear() override {}
	bool isWorkerThread() override { return std::this_thread::get_id() == mainThread; }
	std::thread::id mainThread = std::this_thread::get_id();
};

TEST(SharedServicesTest, WaitStatusScopeSwitchesOnTheQueueThreadOnly)
{
	RootContextScope scope;
	static MainThreadQueue queue;
	static RecordingWaitStatus status;
	auto& registry = scope.provider.get()->registry();
	registry.add(Core::AnyData("Model::IEventQueue", static_cast<Model::IEventQueue*>(&queue), nullptr));
	registry.add(Core::AnyData("Model::IWaitStatus", static_cast<Model::IWaitStatus*>(&status), nullptr));
	Model::getEventQueue(true);
	Model::getWaitStatus(true);

	{
		Model::WaitStatusScope on(true);
		EXPECT_TRUE(status.waiting);
		EXPECT_EQ(status.refreshes, 0);
	}
	EXPECT_FALSE(status.waiting);
	EXPECT_EQ(status.sets, 2);

	std::thread([] { Model::WaitStatusScope elsewhere(true); }).join();
	EXPECT_EQ(status.sets, 2);

	status.waiting = true;
	{
		Model::WaitStatusScope keep(false, true);
		EXPECT_TRUE(status.waiting);
		EXPECT_EQ(status.refreshes, 1);
	}
	EXPECT_TRUE(status.waiting);
	EXPECT_EQ(status.sets, 2);
	registry.clear();
	Model::getEventQueue(true);
	Model::getWaitStatus(true);
}

} // namespace
} // namespace Morvellan
