#include "foundation/components/FServiceManager.h"
#include "foundation/components/PluginInterfaces.h"
#include "foundation/components/StandardPluginContext.h"
#include "foundation/components/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morvellan;
using namespace RegistryTest;

namespace {

std::vector<std::string> events;

class TestService : public FObject, public IPluginBase
{
public:
	explicit TestService(std::string name, tresult startResult) : name(std::move(name)), startResult(startResult) {}
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IPluginBase::iid.toTUID()))
		{
			addRef();
			*obj = static_cast<IPluginBase*>(this);
			return resultOk;
		}
		return FObject::queryInterface(id, obj);
	}
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
	tresult initialize(FUnknown* context) override
	{
		events.push_back("init " + name + (context == &StandardPluginContext::getInterfaceContainer() ? " ctx" : ""));
		return startResult;
	}
	tresult terminate() override
	{
		events.push_back("term " + name);
		return resultOk;
	}

	std::string name;
	tresult startResult;
};

FUnknown* makeFirst(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new TestService("first", resultOk));
}
FUnknown* makeSecond(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new TestService("second", resultOk));
}
FUnknown* makeFailing(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new TestService("failing", 4));
}
FUnknown* makePlain(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new CmObject);
}

constexpr FUID kFirst{1, 0, 0, 1}, kSecond{1, 0, 0, 2}, kFailing{1, 0, 0, 3}, kPlain{1, 0, 0, 4};

struct Listener : ComponentRegistry::IServiceManagerListener
{
	void serviceStarting(FComponentDescription*, FUnknown*) override { ++starting; }
	void serviceStarted(FComponentDescription*, FUnknown*) override { ++started; }
	void serviceFailed(FComponentDescription* description, tresult result, FUnknown*) override
	{
		failed.push_back(description->getNameUtf8() + " " + std::to_string(result));
	}
	int starting = 0, started = 0;
	std::vector<std::string> failed;
};

class ServiceManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		events.clear();
		registry->registerComponent("Service", "A first", 1, &makeFirst, kFirst.toTUID());
		registry->registerComponent("Service", "B failing", 1, &makeFailing, kFailing.toTUID());
		registry->registerComponent("Service", "C second", 1, &makeSecond, kSecond.toTUID());
		registry->registerComponent("Service", "D plain", 1, &makePlain, kPlain.toTUID());
	}

	TempFolders folders;
	ScopedRegistry registry{folders.modules()};
};

} // namespace

TEST_F(ServiceManagerTest, StartAllStartsAvailableServicesAndStopAllStopsNewestFirst)
{
	auto* manager = new FServiceManager(true);
	Listener listener;
	manager->addListener(&listener);
	registry->findComponent(kSecond)->available = false;
	EXPECT_EQ(manager->startAll(), 1);
	EXPECT_EQ(listener.failed, (std::vector<std::string>{"B failing 4"}));
	EXPECT_FALSE(registry->isComponentAvailable(kFailing));
	EXPECT_FALSE(registry->isComponentAvailable(kPlain)); // not a plug-in base object
	EXPECT_EQ(listener.starting, 2);
	EXPECT_EQ(listener.started, 1);
	EXPECT_NE(manager->getService(kFirst), nullptr);

	EXPECT_TRUE(manager->startServiceByID(kSecond));
	EXPECT_FALSE(manager->startServiceByID(kSecond));
	events.clear();
	manager->stopAll();
	EXPECT_EQ(events, (std::vector<std::string>{"term second", "term first"}));
	EXPECT_EQ(manager->countServices(), 0);
	manager->release();
}

TEST_F(ServiceManagerTest, StopByIdAndCategoryContexts)
{
	auto* manager = new FServiceManager(false);
	EXPECT_EQ(manager->startAll(), 0);
	manager->addCategory("Service", nullptr);
	manager->addCategory("Service", nullptr); // keeps the plug-in context
	EXPECT_TRUE(manager->startServiceByID(kFirst));
	EXPECT_EQ(events.front(), "init first ctx");
	EXPECT_TRUE(manager->stopServiceByID(kFirst));
	EXPECT_EQ(manager->getService(kFirst), nullptr);
	EXPECT_FALSE(manager->stopServiceByID(kFirst));

	FServiceManager::createGlobal(true);
	ASSERT_NE(gServiceManager, nullptr);
	FServiceManager* global = gServiceManager;
	FServiceManager::createGlobal(false);
	EXPECT_EQ(gServiceManager, global);
	FServiceManager::releaseGlobal();
	manager->release();
}

TEST_F(ServiceManagerTest, ModuleServicesStartWithThePluginContext)
{
	folders.copyBundle("TestModule", folders.modules());
	ASSERT_EQ(registry->findModules(), 1);
	auto* manager = new FServiceManager(true);
	Listener listener;
	manager->addListener(&listener);
	EXPECT_EQ(manager->startAll(), 3); // the compiled-in first and second, and the module's service
	EXPECT_EQ(listener.failed.size(), 2u); // the compiled-in and the module's failing service
	manager->release();
}
