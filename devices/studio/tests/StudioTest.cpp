#include "devices/ports/PPortRegistry.h"
#include "devices/studio/PStudio.h"

#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/messaging/FMessenger.h"

#include <gtest/gtest.h>

using namespace Morvellan;

namespace {

class TypedInput : public PInput
{
public:
	TypedInput(PDeviceNode* owner, const char8* name, const char8* type) : PInput(owner, name), type(type) {}
	const char8* getType() const override { return type; }
	TypedInput* clone() const override { return new TypedInput(*this); }
	const char8* type;
};

class TypedOutput : public POutput
{
public:
	TypedOutput(PDeviceNode* owner, const char8* name, const char8* type) : POutput(owner, name), type(type) {}
	const char8* getType() const override { return type; }
	TypedOutput* clone() const override { return new TypedOutput(*this); }
	const char8* type;
};

// Counts its calls; may fail to open and may remove another device when suspended.
class CountingDevice : public PDevice
{
public:
	CountingDevice(const char8* id, const char8* name = nullptr) : PDevice(id, name) {}
	bool open() override
	{
		++opens;
		return openResult;
	}
	bool close() override
	{
		++closes;
		return true;
	}
	void suspendDevice() override
	{
		++suspends;
		if (studio && victim)
		{
			PDevice* gone = victim;
			victim = nullptr;
			studio->removeDevice(gone);
		}
	}
	int opens = 0, closes = 0, suspends = 0;
	bool openResult = true;
	PStudio* studio = nullptr;
	PDevice* victim = nullptr;
};

int postedDetections(PStudio* studio)
{
	return FMessenger::instance()->hasPostedMessage(static_cast<CmObject*>(studio), "DetectDevices") ? 1 : 0;
}

} // namespace

TEST(DeviceTest, KindFilterAndLookup)
{
	auto* device = new PDevice("Dev", "Dev");
	device->addInput(new TypedInput(device, "midi 1", "midi"), false);
	device->addInput(new TypedInput(device, "audio 1", "audio"), false);
	device->addInput(new TypedInput(device, "midi 2", "midi"), false);
	EXPECT_EQ(device->countInputs(), 3);
	EXPECT_EQ(device->countInputs("MIDI"), 2);
	EXPECT_EQ(device->getInput(1, "MIDI")->getName(), "midi 2");
	EXPECT_EQ(device->getInput(2, "MIDI"), nullptr);
	EXPECT_EQ(device->findPort("Dev", "audio 1", true)->getName(), "audio 1");
	EXPECT_EQ(device->findPort("dev", "audio 1", true), nullptr);
	EXPECT_STREQ(device->getDeviceClass(), "Device Class");
	device->setDeviceClass("Device Class");
	EXPECT_STREQ(device->getDeviceClass(), "Device Class");
	device->setDeviceClass("Synths");
	EXPECT_STREQ(device->getDeviceClass(), "Synths");

	// The connector uses the first input and only tests its type.
	TypedOutput audioOut(nullptr, "out", "audio");
	IConnector* connector = device;
	EXPECT_EQ(connector->connect(static_cast<CmObject*>(&audioOut)), IConnector::kConnectInvalid);
	EXPECT_FALSE(audioOut.isConnected());
	device->getInput(0, "audio")->connect(&audioOut);
	EXPECT_TRUE(connector->isConnected(static_cast<CmObject*>(&audioOut)));
	EXPECT_EQ(connector->connect(nullptr), IConnector::kConnectOk);
	EXPECT_FALSE(audioOut.isConnected());
	PDevice empty("Empty");
	EXPECT_EQ(static_cast<IConnector&>(empty).connect(static_cast<CmObject*>(&audioOut)), IConnector::kConnectInternal);
	device->release();
}

TEST(DeviceTest, RegisteredPortsLeaveTheRegistryWithTheDevice)
{
	PPortRegistry* registry = PPortRegistry::instance();
	int32 before = registry->getPortCount();
	auto* device = new PDevice("RegDev");
	auto* registered = new TypedInput(device, "r", "audio");
	auto* plain = new TypedInput(device, "p", "audio");
	device->addInput(registered, true);
	device->addInput(plain, false);
	EXPECT_TRUE(registered->hasFlag(PPort::kRegistered));
	EXPECT_EQ(registry->getPortCount(), before + 1);
	device->removeInput(plain);
	EXPECT_EQ(device->countInputs(), 1);
	device->release();
	EXPECT_EQ(registry->getPortCount(), before);
}

TEST(DeviceTest, ParkMidiConnectionsKeepsAudioLinks)
{
	PPortRegistry* registry = PPortRegistry::instance();
	auto* device = new PDevice("ParkDev");
	auto* midiIn = new TypedInput(device, "m", "midi");
	auto* audioIn = new TypedInput(device, "a", "audio");
	device->addInput(midiIn, true);
	device->addInput(audioIn, true);
	TypedOutput midiSource(nullptr, "src", "midi"), audioSource(nullptr, "asrc", "audio");
	midiIn->connect(&midiSource);
	audioIn->connect(&audioSource);
	PDevice::parkMidiConnections(device);
	EXPECT_FALSE(midiIn->isConnected());
	EXPECT_TRUE(audioIn->isConnected());
	PPort* alias = nullptr;
	for (PAliasPort* candidate : registry->getAliasPorts())
		if (candidate->getDescriptor()->id == "O|ParkDev|m")
			alias = candidate;
	ASSERT_NE(alias, nullptr);
	EXPECT_STREQ(alias->getSubtype(), "alias");
	EXPECT_TRUE(PPort::isConnectedTo(alias, &midiSource));
	alias->disconnectAll();
	audioIn->disconnectAll();
	FMessenger::instance()->dispatchPostedMessages();
	device->release();
}

TEST(StudioTest, NamesAreMadeUnique)
{
	PStudio studio;
	EXPECT_EQ(studio.getDeviceClasses(), std::vector<std::string>{"Device Class"});
	EXPECT_TRUE(studio.getMuteMidiInWhileExport());
	auto* first = new PDevice("m1", "Mixer");
	auto* third = new PDevice("m3", "Mixer 3");
	auto* next = new PDevice("mx", "Mixer");
	EXPECT_TRUE(studio.addDevice(first, 0));
	EXPECT_FALSE(studio.addDevice(first, 0));
	EXPECT_TRUE(studio.addDevice(third, 0));
	EXPECT_TRUE(studio.addDevice(next, 0));
	EXPECT_EQ(next->getName(), "Mixer 2");
	EXPECT_EQ(studio.countDevices(), 3);
	EXPECT_EQ(studio.findDevice("m3"), third);
	EXPECT_EQ(studio.findDeviceByName("Mixer 2"), next);
	EXPECT_EQ(studio.findDeviceOfType("PDevice"), first);
	EXPECT_EQ(studio.findNode("m1"), first);
	studio.renameDevice(next, "m1");
	EXPECT_EQ(next->getName(), "m1 2");
}

TEST(StudioTest, OpenTwicePostsDetectionOnceAndFixedDevicesStay)
{
	FMessenger::instance()->dispatchPostedMessages();
	PStudio studio;
	auto* device = new CountingDevice("c1");
	auto* failing = new CountingDevice("c2");
	failing->openResult = false;
	studio.addDevice(device, PStudio::kFixedDevice);
	studio.addDevice(failing, 0);
	studio.open();
	studio.open();
	EXPECT_EQ(device->opens, 1);
	EXPECT_EQ(postedDetections(&studio), 1);
	EXPECT_TRUE(failing->hasNodeFlag(PStudio::kOpenFailed));

	std::u16string alert;
	studio.setAlertHook([&](const std::u16string& text) { alert = text; });
	EXPECT_FALSE(studio.removeDevice(device));
	EXPECT_EQ(alert, u"This device \"c1\" cannot be removed.");
	EXPECT_TRUE(studio.containsDevice(device));

	auto* late = new CountingDevice("late");
	studio.addDevice(late, 0);
	EXPECT_EQ(late->opens, 1);
	studio.close();
	EXPECT_EQ(device->closes, 1);
	EXPECT_EQ(failing->closes, 0);
	FMessenger::instance()->dispatchPostedMessages();
}

TEST(StudioTest, MuteSettingComesFromTheDefaults)
{
	FGlobalDefaultPool* pool = FGlobalDefaultPool::instance();
	ASSERT_NE(pool, nullptr);
	struct Case
	{
		int32 stored;
		bool expected;
	} cases[] = {{0, false}, {5, true}};
	for (const Case& c : cases)
	{
		pool->setInt("PStudio/Export", "muteMidiInWhileExport", c.stored);
		PStudio studio;
		studio.open();
		EXPECT_EQ(studio.getMuteMidiInWhileExport(), c.expected);
		studio.setMuteMidiInWhileExport(!c.expected);
		studio.close();
		int32 written = -1;
		pool->getInt("PStudio/Export", "muteMidiInWhileExport", written);
		EXPECT_EQ(written, c.expected ? 0 : 1);
	}
	FMessenger::instance()->dispatchPostedMessages();
}

TEST(StudioTest, SuspendWalkEndsWhenADeviceRemovesAnother)
{
	PStudio studio;
	auto* a = new CountingDevice("a");
	auto* b = new CountingDevice("b");
	auto* c = new CountingDevice("c");
	studio.addDevice(a, 0);
	studio.addDevice(b, 0);
	studio.addDevice(c, 0);
	a->studio = &studio;
	a->victim = b;
	studio.suspendDevices();
	EXPECT_EQ(a->suspends, 1);
	EXPECT_EQ(c->suspends, 1);
	EXPECT_EQ(studio.countDevices(), 2);
	EXPECT_TRUE(studio.areDevicesSuspended());
	studio.resumeDevices();
	EXPECT_FALSE(studio.areDevicesSuspended());
}

TEST(StudioTest, RegistryChangesReachDevicesOnlyWhileOpen)
{
	class UpdatedDevice : public PDevice
	{
	public:
		using PDevice::PDevice;
		void update(CmObject*, int32 message) override { seen.push_back(message); }
		std::vector<int32> seen;
	};
	FMessenger::instance()->dispatchPostedMessages();
	PStudio studio;
	auto* device = new UpdatedDevice("u");
	studio.addDevice(device, 0);
	studio.update(PPortRegistry::instance(), 100);
	EXPECT_TRUE(device->seen.empty());
	EXPECT_EQ(postedDetections(&studio), 0);
	studio.open();
	FMessenger::instance()->dispatchPostedMessages();
	studio.update(PPortRegistry::instance(), 100);
	EXPECT_EQ(device->seen, std::vector<int32>{100});
	EXPECT_EQ(postedDetections(&studio), 1);
	studio.close();
	FMessenger::instance()->dispatchPostedMessages();
}
