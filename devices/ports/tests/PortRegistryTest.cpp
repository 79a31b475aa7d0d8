#include "devices/nodes/PDeviceTree.h"
#include "devices/ports/PPortRegistry.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/base/text/ConstString.h"
#include "foundation/messaging/FMessenger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Morvellan;

namespace {

class SystemInput : public PMultiOutput
{
public:
	SystemInput(PDeviceNode* owner, const char8* name) : PMultiOutput(owner, name) {}
	const char8* getType() const override { return "audio"; }
	const char8* getSubtype() const override { return "system"; }
	SystemInput* clone() const override { return new SystemInput(*this); }
};

class CodeRecorder : public IPortRegistryNotification
{
public:
	void portRegistryChanged(IPort*, int32 code) override { codes.push_back(code); }
	int count(int32 code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
	std::vector<int32> codes;
};

class PortRegistryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/port-registry-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		home = pattern;
		setenv("XDG_CONFIG_HOME", pattern, 1);
		registry = PPortRegistry::instance();
		ASSERT_NE(registry, nullptr);
		registry->addListener(&recorder);
	}
	void TearDown() override
	{
		registry->removeListener(&recorder);
		FMessenger::instance()->dispatchPostedMessages();
		std::filesystem::remove_all(home);
	}

	std::string home;
	PPortRegistry* registry = nullptr;
	CodeRecorder recorder;
};

} // namespace

TEST_F(PortRegistryTest, RegisteredPortTakesOverTheAliasConnections)
{
	PDeviceNode device("Takeover", "Dev", "Takeover");
	PMultiInput bus1, bus2;
	PPort* alias = registry->resolvePort("I|Takeover|In 1");
	ASSERT_NE(alias, nullptr);
	EXPECT_STREQ(alias->getSubtype(), "alias");
	bus1.connect(alias);
	bus2.connect(alias);

	SystemInput real(&device, "In 1");
	ASSERT_TRUE(registry->registerPort(&real));
	EXPECT_GT(real.getSerialNumber(), 0);
	EXPECT_EQ(real.getConnectionCount(), 2);
	EXPECT_FALSE(alias->isConnected());
	EXPECT_TRUE(registry->isWaitingForCheck(alias));
	EXPECT_EQ(registry->findPort("I|Takeover|In 1"), &real);
	FMessenger::instance()->dispatchPostedMessages();
	EXPECT_FALSE(registry->isWaitingForCheck(alias));
	EXPECT_EQ(recorder.count(100), 3);

	real.disconnectAll();
	EXPECT_TRUE(registry->unregisterPort(&real));
	EXPECT_FALSE(registry->unregisterPort(&real));
}

TEST_F(PortRegistryTest, ResolvingTwiceMakesOneAlias)
{
	int32 before = registry->getPortCount();
	PPort* first = registry->resolvePort("I|Interface|In 1");
	PPort* second = registry->resolvePort("I|Interface|In 1");
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first, second);
	EXPECT_EQ(registry->getPortCount(), before + 1);
	EXPECT_EQ(first->getDisplayName(), "Missing: In 1");
	std::string device;
	first->getDeviceName(device);
	EXPECT_EQ(device, "Interface");
	EXPECT_EQ(registry->findPortBySerial(first->getSerialNumber()), first);
	EXPECT_EQ(registry->getPort(-1), nullptr);
	EXPECT_EQ(registry->getPort(registry->getPortCount()), nullptr);
	// Unconnected: dropping it is allowed.
	EXPECT_TRUE(registry->removeAliasPortIfUnused(first));
	EXPECT_EQ(registry->getPortCount(), before);
}

TEST_F(PortRegistryTest, SystemPortSettingsSurviveARestart)
{
	PDeviceNode device("Restart", "Dev", "Restart");
	{
		SystemInput port(&device, "In 3");
		registry->registerPort(&port);
		port.setUserName("Kick");
		port.setVisible(false);
		EXPECT_EQ(recorder.count(101), 1);
		EXPECT_EQ(recorder.count(102), 1);
		ASSERT_TRUE(registry->savePortSetup());
		registry->unregisterPort(&port);
	}
	ASSERT_TRUE(FXmlArchive::settingsFileExists(ConstString("Port Setup")));
	ASSERT_TRUE(registry->loadPortSetup());
	SystemInput again(&device, "In 3");
	registry->registerPort(&again);
	EXPECT_EQ(again.getUserName(), "Kick");
	EXPECT_FALSE(again.isVisible());
	registry->unregisterPort(&again);

	// A port of another kind neither stores nor gets settings back.
	POutput plain(&device, "In 3");
	registry->registerPort(&plain);
	EXPECT_EQ(plain.getUserName(), "");
	registry->unregisterPort(&plain);
}

TEST_F(PortRegistryTest, CompatiblePortPrefersExactMatches)
{
	PDeviceNode device("Compat", "Dev", "Compat");
	SystemInput a(&device, "A"), b(&device, "B");
	registry->registerPort(&a);
	registry->registerPort(&b);
	PPortDescriptor descriptor("I|Compat|B");
	descriptor.type = "audio";
	EXPECT_EQ(registry->findCompatiblePort(descriptor), &b);
	PPortDescriptor unknown("I|Compat|Z");
	unknown.type = "audio";
	EXPECT_EQ(registry->findCompatiblePort(unknown), nullptr);

	std::vector<PPort*> found;
	PPortQuery query(PPortQuery::kOutputs, "audio");
	query.addBackend("system").setDevice(&device);
	EXPECT_TRUE(registry->findPorts(query, found));
	EXPECT_EQ(found, (std::vector<PPort*>{&a, &b}));
	EXPECT_TRUE(registry->isDeviceNameUsed("Compat"));
	registry->unregisterPort(&a);
	registry->unregisterPort(&b);
}

TEST_F(PortRegistryTest, MappingsAreFollowedOldestFirst)
{
	PDeviceNode device("Mapped", "Dev", "Mapped");
	SystemInput target(&device, "B");
	registry->registerPort(&target);
	registry->addMapping("I|Gone|A", "I|Mapped|B");
	registry->addMapping("I|Gone|A", "I|Mapped|B");
	registry->addMapping("I|Gone|A", "I|Mapped|C");
	int mappingsToA = 0;
	for (PPortIDMapping* mapping : registry->getMappings())
		mappingsToA += mapping->sourceID == "I|Gone|A";
	EXPECT_EQ(mappingsToA, 2);
	EXPECT_EQ(registry->resolvePort("I|Gone|A"), &target);
	registry->unregisterPort(&target);

	FAttributes onlySource;
	onlySource.setString8("SourceID", "I|x|y");
	PPortIDMapping mapping;
	EXPECT_FALSE(mapping.restoreAttributes(onlySource));
}

TEST_F(PortRegistryTest, ParkedConnectionsComeBackWithTheChannel)
{
	PDeviceNode device("Parked", "Dev", "Parked");
	PMultiInput bus;
	auto* channel = new SystemInput(&device, "In 2");
	registry->registerPort(channel);
	bus.connect(channel);
	PAliasPort* alias = registry->makeAliasPort(channel, true);
	ASSERT_NE(alias, nullptr);
	EXPECT_TRUE(PPort::isConnectedTo(alias, &bus));
	registry->unregisterPort(channel);
	channel->release();

	SystemInput back(&device, "In 2");
	registry->registerPort(&back);
	EXPECT_TRUE(PPort::isConnectedTo(&back, &bus));
	FMessenger::instance()->dispatchPostedMessages();
	back.disconnectAll();
	registry->unregisterPort(&back);
}

TEST_F(PortRegistryTest, MissingPortsWithoutDialogGoToExactMatches)
{
	PDeviceNode device("Missing", "Dev", "Missing");
	PMultiInput bus;
	PPort* audioAlias = registry->resolvePort("I|Missing|In 1");
	bus.connect(audioAlias);
	static_cast<PAliasPort*>(audioAlias)->getDescriptor()->type = "audio";
	SystemInput present(&device, "In 1");
	// Registered through a filter-free path that does not take over by id.
	present.setName("Other");
	registry->registerPort(&present);
	present.setName("In 1");
	registry->checkMissingPorts(false, "midi");
	EXPECT_TRUE(audioAlias->isConnected());
	registry->checkMissingPorts(false, "audio");
	EXPECT_FALSE(audioAlias->isConnected());
	EXPECT_TRUE(PPort::isConnectedTo(&present, &bus));
	FMessenger::instance()->dispatchPostedMessages();
	present.disconnectAll();
	registry->unregisterPort(&present);
}

TEST_F(PortRegistryTest, NothingToSaveDeletesTheFile)
{
	FAttributes content;
	content.setString8("x", "y");
	ASSERT_TRUE(FXmlArchive::storeAttributesToFile(ConstString("Port Setup"), "PortSetup", content));
	// A fresh registry with no settings and no mappings.
	PPortRegistry empty;
	EXPECT_TRUE(empty.savePortSetup());
	EXPECT_FALSE(FXmlArchive::settingsFileExists(ConstString("Port Setup")));
}
