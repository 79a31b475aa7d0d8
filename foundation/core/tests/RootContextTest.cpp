// Root contexts, the application context and its accessor.
#include "foundation/core/AppContext.h"
#include "foundation/core/DefaultProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Morvellan::Core {
namespace {

std::vector<std::string> events;

struct Environment
{
	static constexpr const char* kComponentName = "Test::IEnvironment";
	static constexpr bool kOwnedByRegistry = true;
	explicit Environment(int id) : id(id) {}
	~Environment() { events.push_back("environment " + std::to_string(id) + " deleted"); }
	int id;
};

struct Config
{
	int value = 0;
};

using ITestRoot = IRootContext<Config, Environment>;
using TestRoot = RootContext<ITestRoot>;

AnyData component(const char* name)
{
	return AnyData(name, const_cast<char*>(name), [](void* object) {
		events.push_back(std::string("delete ") + static_cast<const char*>(object));
	});
}

TEST(RootContextTest, InitializeRunsTheInitializerAndRegistersTheEnvironment)
{
	events.clear();
	TestRoot root;
	EXPECT_FALSE(root.initialize(Config{}, nullptr)); // no initializer: false, yet initialised
	EXPECT_TRUE(root.isInitialized());

	root.setInitializer([](ComponentRegistry& registry, const Config& config) {
		events.push_back("init " + std::to_string(config.value));
		registry.add(component("IStudio"));
		return true;
	});
	auto* environment = new Environment(1);
	EXPECT_TRUE(root.initialize(Config{5}, environment));
	EXPECT_EQ(root.getEnvironment(), environment);
	EXPECT_EQ(root.find("Test::IEnvironment").pointer, environment);
	EXPECT_EQ(events, std::vector<std::string>{"init 5"});

	// A null environment removes the registered one (owned by the registry here).
	events.clear();
	EXPECT_TRUE(root.initialize(Config{6}, nullptr));
	EXPECT_EQ(root.find("Test::IEnvironment").pointer, nullptr);
	// The initializer runs again: its new component replaces the first one.
	EXPECT_EQ(events, (std::vector<std::string>{"environment 1 deleted", "init 6", "delete IStudio"}));
}

TEST(RootContextTest, TerminateRunsTheDefaultTerminatorOnceAndMakesANewEnvironment)
{
	events.clear();
	TestRoot root;
	EXPECT_FALSE(root.terminate());
	root.setInitializer([](ComponentRegistry& registry, const Config&) {
		registry.add(component("Lego::IComponents"));
		registry.add(component("IStudio"));
		return true;
	});
	root.setEnvironmentFactory([] { return new Environment(2); });
	root.initialize(Config{}, nullptr);
	EXPECT_TRUE(root.terminate());
	EXPECT_EQ(events, (std::vector<std::string>{"delete IStudio", "delete Lego::IComponents"}));
	ASSERT_NE(root.getEnvironment(), nullptr);
	EXPECT_EQ(root.getEnvironment()->id, 2);
	EXPECT_EQ(root.find("Test::IEnvironment").pointer, root.getEnvironment());
	EXPECT_FALSE(root.terminate());
	EXPECT_FALSE(root.isInitialized());
}

TEST(RootContextTest, TerminatorResultIsAnsweredAndDisposeTerminatesFirst)
{
	events.clear();
	auto* root = new TestRoot;
	root->setTerminator([](ComponentRegistry&) {
		events.push_back("terminator");
		return false;
	});
	root->initialize(Config{}, nullptr);
	EXPECT_FALSE(root->terminate());
	root->initialize(Config{}, nullptr);
	root->registry().add(component("X"));
	root->dispose();
	EXPECT_EQ(events, (std::vector<std::string>{"terminator", "terminator", "delete X"}));
}

TEST(AppContextTest, AccessorAnswersOneContextAndAFirstInstalledProviderWins)
{
	ASSERT_EQ(appContextProvider, nullptr);
	DefaultProvider<IAppRootContext, AppContext> own;
	appContextProvider = &own;
	IAppRootContext& first = getAppContext();
	EXPECT_EQ(&first, &getAppContext());
	EXPECT_EQ(&first, own.get());
	appContextProvider = nullptr;

	IAppRootContext& builtIn = getAppContext();
	EXPECT_NE(&builtIn, &first);
	EXPECT_EQ(&builtIn, &getAppContext());
	appContextProvider = nullptr;
}

TEST(AppContextTest, AppContextForwardsAndTerminatesOnDestruction)
{
	events.clear();
	{
		AppContext context;
		context.setInitializer([](ComponentRegistry& registry, const AppConfig& config) {
			EXPECT_EQ(config.object, nullptr);
			registry.add(component("Model::IEventQueue"));
			registry.add(component("Alert::IDialog"));
			return true;
		});
		INoEnvironment environment;
		EXPECT_TRUE(context.initialize(AppConfig(), &environment));
		EXPECT_EQ(context.find("Core::INoEnvironment").pointer, &environment); // borrowed
		EXPECT_TRUE(context.isInitialized());
		EXPECT_NE(context.find("Alert::IDialog").pointer, nullptr);
	}
	EXPECT_EQ(events, (std::vector<std::string>{"delete Alert::IDialog", "delete Model::IEventQueue"}));
}

} // namespace
} // namespace Morvellan::Core
