#include "devices/audio/PVurodManager.h"
#include "devices/audio/VirtualInterface.h"
#include "devices/audio/VurodComponent.h"
#include "devices/ports/PPortRegistry.h"
#include "devices/studio/PStudio.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/components/FComponentRegistry.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/services/FMessage.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Morvellan;
using namespace Morvellan::Vurod;

namespace {

// The engine's stand-in: checks the counter signal of every input on the callback thread.
class RecordingProcessor : public IProcessor
{
public:
	explicit RecordingProcessor(int64 cyclesWanted) : wanted(cyclesWanted) {}
	void process(const ProcessData& data) override
	{
		thread = std::this_thread::get_id();
		for (int32 c = 0; c < data.inputCount; ++c)
		{
			const float* in = static_cast<const float*>(data.inputs[c]);
			for (int32 i = 0; i < data.frames; ++i)
				if (in[i] != VirtualInterface::counterValue(c, data.samplePosition + i))
					++mismatches;
		}
		if (data.samplePosition != expectedPosition)
			++positionErrors;
		expectedPosition = data.samplePosition + data.frames;
		frames = data.frames;
		inputs = data.inputCount;
		outputs = data.outputCount;
		rate = data.sampleRate;
		// Something to capture on output 0.
		static_cast<float*>(data.outputs[0])[0] = 0.25f;
		std::lock_guard<std::mutex> guard(lock);
		if (++cycles == wanted)
			done.notify_all();
	}
	void waitForCycles()
	{
		std::unique_lock<std::mutex> guard(lock);
		done.wait(guard, [this] { return cycles >= wanted; });
	}

	int64 wanted;
	int64 cycles = 0;
	int64 mismatches = 0;
	int64 positionErrors = 0;
	int64 expectedPosition = 0;
	int32 frames = 0, inputs = 0, outputs = 0;
	double rate = 0;
	std::thread::id thread;
	std::mutex lock;
	std::condition_variable done;
};

// The deck: records the messages the manager sends.
class Deck : public CmObject
{
public:
	bool notify(FMessage* message) override
	{
		received.emplace_back(message->getMessageID());
		int64 changed = 0;
		if (message->getInt("devicePortsChanged", changed) == resultOk && changed)
			portsChanged = true;
		return true;
	}
	int count(const std::string& id) const { return static_cast<int>(std::count(received.begin(), received.end(), id)); }
	std::vector<std::string> received;
	bool portsChanged = false;
};

// A driver for the choice tests: opens (as a small virtual interface) or fails, and counts attempts.
class TestDriver : public Driver
{
public:
	TestDriver(std::string id, std::u16string name, bool works, int* attempts)
	: id(std::move(id)), name(std::move(name)), works(works), attempts(attempts)
	{
	}
	const std::string& getId() const override { return id; }
	const std::u16string& getName() const override { return name; }
	bool openBackend(std::vector<std::string>& outputs, std::vector<std::string>& inputs,
	                 std::unique_ptr<DriverBackend>& backend, std::string* error) override
	{
		if (attempts)
			++*attempts;
		if (!works)
		{
			if (error)
				*error = "cannot open " + id;
			return false;
		}
		VirtualInterface::Setup setup;
		setup.id = id;
		setup.inputs = inputCount;
		setup.outputs = 2;
		setup.speed = 0;
		outputs = {"Out 1", "Out 2"};
		inputs.clear();
		for (int32 i = 1; i <= inputCount; ++i)
			inputs.push_back("In " + std::to_string(i));
		backend = std::make_unique<VirtualBackend>(setup);
		return true;
	}
	std::string id;
	std::u16string name;
	bool works;
	int* attempts;
	int32 inputCount = 4;
};

class AudioDeviceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pool = FGlobalDefaultPool::instance();
		ASSERT_NE(pool, nullptr);
		pool->removeDefaults(PVurodManager::kGroup);
		pool->removeDefaults(VirtualInterface::kDefaultsGroup);
		pool->removeDefaults("VirtualTestInterface1");
		pool->removeDefaults("VirtualTestInterface");
		// One virtual interface, running cycles back to back.
		pool->setInt(VirtualInterface::kDefaultsGroup, "Count", 1);
		pool->setInt(VirtualInterface::kDefaultsGroup, "Speed 1", 0);
	}
	void TearDown() override { FMessenger::instance()->dispatchPostedMessages(); }

	VurodComponent* componentOf(PVurodManager& manager) { return static_cast<VurodComponent*>(manager.getComponent()); }

	FGlobalDefaultPool* pool = nullptr;
};

class Bus : public PMultiInput
{
public:
	Bus() : PMultiInput(nullptr, "bus") {}
	const char8* getType() const override { return "audio"; }
};

} // namespace

TEST_F(AudioDeviceTest, VirtualInterfaceDeliversCounterBlocksWithoutGaps)
{
	// 60 s at 48 kHz in blocks of 256.
	RecordingProcessor processor(60 * 48000 / 256);
	auto* manager = new PVurodManager(4);
	ASSERT_TRUE(manager->hasComponent());
	Deck deck;
	manager->setMessageTarget(&deck);
	manager->setProcessor(&processor);
	ASSERT_TRUE(manager->open());
	PVurodDevice* device = manager->getCurrentDevice();
	ASSERT_NE(device, nullptr);
	EXPECT_STREQ(device->getID(), "VirtualTestInterface1");
	EXPECT_EQ(device->countInputs(), 32);
	EXPECT_EQ(device->countOutputs(), 8);
	EXPECT_EQ(deck.count("Vurod Started"), 1);
	EXPECT_EQ(deck.count("Sample Rate to be set"), 1);
	processor.waitForCycles();
	manager->close();
	EXPECT_EQ(processor.mismatches, 0);
	EXPECT_EQ(processor.positionErrors, 0);
	EXPECT_GE(processor.cycles, 60 * 48000 / 256);
	EXPECT_EQ(processor.expectedPosition, processor.cycles * 256);
	EXPECT_EQ(processor.inputs, 32);
	EXPECT_EQ(processor.rate, 48000.0);
	EXPECT_NE(processor.thread, std::this_thread::get_id());
	manager->release();
}

TEST_F(AudioDeviceTest, ManagerMakesItsComponentThroughTheComponentRegistry)
{
	auto* manager = new PVurodManager(4);
	EXPECT_TRUE(manager->hasComponent());
	FComponentDescription* entry = FComponentRegistry::instance()->findComponentByName("Vurod", "Device Manager Factory");
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(FComponentRegistry::instance()->findComponent(VurodComponentFactory::classId, "Vurod"), entry);
	// A second manager finds the entry already there.
	auto* second = new PVurodManager(4);
	EXPECT_TRUE(second->hasComponent());
	second->release();
	manager->release();
}

TEST_F(AudioDeviceTest, WallClockDriverCapturesOutputs)
{
	pool->setInt(VirtualInterface::kDefaultsGroup, "Speed 1", 1);
	pool->setInt(VirtualInterface::kDefaultsGroup, "BlockSize 1", 64);
	RecordingProcessor processor(20);
	auto* manager = new PVurodManager(4);
	manager->setProcessor(&processor);
	manager->open();
	processor.waitForCycles();
	VirtualBackend* backend = VirtualBackend::findRunning("VirtualTestInterface1");
	ASSERT_NE(backend, nullptr);
	std::vector<float> captured(64);
	ASSERT_EQ(backend->readCaptured(0, captured.data(), 64), 64);
	EXPECT_EQ(captured[0], 0.25f);
	EXPECT_EQ(captured[1], 0.0f);
	manager->close();
	EXPECT_EQ(VirtualBackend::findRunning("VirtualTestInterface1"), nullptr);
	manager->release();
}

TEST_F(AudioDeviceTest, StoredNullOpensNothing)
{
	pool->setString(PVurodManager::kGroup, "DeviceName", "null");
	auto* manager = new PVurodManager(4);
	manager->open();
	EXPECT_EQ(manager->getCurrentDevice(), nullptr);
	manager->close();
	manager->release();
}

TEST_F(AudioDeviceTest, BuiltInAudioIsChosenByName)
{
	auto* manager = new PVurodManager(4);
	ASSERT_TRUE(componentOf(*manager)->clearDrivers());
	componentOf(*manager)->addDriver(std::make_unique<TestDriver>("A", u"A", true, nullptr));
	componentOf(*manager)->addDriver(std::make_unique<TestDriver>("builtin", u"Built-in Audio", true, nullptr));
	manager->open();
	ASSERT_NE(manager->getCurrentDevice(), nullptr);
	EXPECT_STREQ(manager->getCurrentDevice()->getID(), "builtin");
	EXPECT_EQ(manager->getCurrentDevice()->getName(), "Built-in Audio");
	manager->close();
	manager->release();
}

TEST_F(AudioDeviceTest, WithoutTheStoredDriverOnlyTheFirstTwoAreTried)
{
	pool->setString(PVurodManager::kGroup, "DeviceName", "gone");
	int first = 0, second = 0, third = 0;
	auto* manager = new PVurodManager(4);
	ASSERT_TRUE(componentOf(*manager)->clearDrivers());
	componentOf(*manager)->addDriver(std::make_unique<TestDriver>("A", u"A", false, &first));
	componentOf(*manager)->addDriver(std::make_unique<TestDriver>("B", u"B", false, &second));
	componentOf(*manager)->addDriver(std::make_unique<TestDriver>("C", u"C", true, &third));
	manager->open();
	EXPECT_EQ(first, 1);
	EXPECT_EQ(second, 1);
	EXPECT_EQ(third, 0);
	EXPECT_EQ(manager->getCurrentDevice(), nullptr);
	manager->close();
	manager->release();
}

TEST_F(AudioDeviceTest, FailedSwitchReopensTheOldDriver)
{
	auto* manager = new PVurodManager(4);
	componentOf(*manager)->addDriver(std::make_unique<TestDriver>("broken", u"Broken", false, nullptr));
	componentOf(*manager)->addDriver(std::make_unique<TestDriver>("twin", u"Twin", true, nullptr));
	Deck deck;
	manager->setMessageTarget(&deck);
	manager->open();
	PVurodDevice* before = manager->getCurrentDevice();
	ASSERT_NE(before, nullptr);
	std::string error;
	EXPECT_EQ(manager->selectDriver("broken", true, &error), nullptr);
	EXPECT_EQ(error, "cannot open broken");
	ASSERT_EQ(manager->getCurrentDevice(), before);
	EXPECT_NE(before->getComponentDevice(), nullptr);
	EXPECT_TRUE(manager->isRunning());
	// The same driver again changes nothing.
	deck.received.clear();
	EXPECT_EQ(manager->selectDriver(before->getID(), true, nullptr), before);
	EXPECT_TRUE(deck.received.empty());
	// Same rate and factor: no "Sample Rate to be set".
	ASSERT_NE(manager->selectDriver("twin", true, nullptr), nullptr);
	EXPECT_EQ(deck.count("Sample Rate to be set"), 0);
	EXPECT_EQ(deck.count("Vurod Stopped"), 1);
	EXPECT_EQ(deck.count("Vurod Started"), 1);
	manager->close();
	manager->release();
}

TEST_F(AudioDeviceTest, ReorderedChannelsKeepNamesAndConnections)
{
	RecordingProcessor processor(1);
	auto* manager = new PVurodManager(4);
	manager->setProcessor(&processor);
	Deck deck;
	manager->setMessageTarget(&deck);
	manager->open();
	PVurodDevice* device = manager->getCurrentDevice();
	ASSERT_NE(device, nullptr);
	PPort* in1 = device->findInput("In 1");
	PPort* in2 = device->findInput("In 2");
	in1->setUserName("Kick");
	Bus a, b;
	a.connect(in1);
	b.connect(in2);

	std::vector<std::string> outputs, inputs;
	for (int32 i = 1; i <= 8; ++i)
		outputs.push_back("Out " + std::to_string(i));
	inputs = {"In 2", "In 1"};
	for (int32 i = 3; i <= 32; ++i)
		inputs.push_back("In " + std::to_string(i));
	VirtualBackend::findRunning("VirtualTestInterface1")->raiseReset(outputs, inputs);
	FMessenger::instance()->dispatchPostedMessages();
	EXPECT_EQ(device->getInput(0), in2);
	EXPECT_EQ(device->getInput(1), in1);
	EXPECT_EQ(in1->getUserName(), "Kick");
	EXPECT_TRUE(PPort::isConnectedTo(in1, &a));
	EXPECT_TRUE(PPort::isConnectedTo(in2, &b));
	EXPECT_FALSE(deck.portsChanged);
	EXPECT_EQ(deck.count("deviceWasReset"), 1);

	// In 3 vanishes while connected: its connections wait, hidden, in an alias port.
	Bus c;
	c.connect(device->findInput("In 3"));
	inputs.erase(inputs.begin() + 2);
	VirtualBackend::findRunning("VirtualTestInterface1")->raiseReset(outputs, inputs);
	FMessenger::instance()->dispatchPostedMessages();
	EXPECT_TRUE(deck.portsChanged);
	EXPECT_EQ(device->findInput("In 3"), nullptr);
	ASSERT_EQ(c.getConnectionCount(), 1);
	PPort* alias = c.getConnection(0);
	EXPECT_STREQ(alias->getSubtype(), "alias");
	EXPECT_FALSE(alias->isVisible());
	// It comes back: the new port takes the connections back.
	inputs.insert(inputs.begin() + 2, "In 3");
	VirtualBackend::findRunning("VirtualTestInterface1")->raiseReset(outputs, inputs);
	FMessenger::instance()->dispatchPostedMessages();
	PPort* back = device->findInput("In 3");
	ASSERT_NE(back, nullptr);
	EXPECT_TRUE(PPort::isConnectedTo(back, &c));
	a.disconnectAll();
	b.disconnectAll();
	c.disconnectAll();
	manager->close();
	manager->release();
}

TEST_F(AudioDeviceTest, RemovedHardwareKeepsPortsAndComesBack)
{
	auto* manager = new PVurodManager(4);
	Deck deck;
	manager->setMessageTarget(&deck);
	manager->open();
	PVurodDevice* device = manager->getCurrentDevice();
	ASSERT_NE(device, nullptr);
	Bus bus;
	bus.connect(device->findInput("In 1"));
	VirtualBackend::findRunning("VirtualTestInterface1")->raiseRemoved();
	FMessenger::instance()->dispatchPostedMessages();
	EXPECT_EQ(deck.count("deviceWasRemoved"), 1);
	EXPECT_EQ(device->getComponentDevice(), nullptr);
	EXPECT_EQ(device->countInputs(), 32);
	EXPECT_TRUE(bus.isConnected());
	EXPECT_TRUE(manager->reopenDevices(-1));
	EXPECT_NE(device->getComponentDevice(), nullptr);
	EXPECT_TRUE(PPort::isConnectedTo(device->findInput("In 1"), &bus));
	bus.disconnectAll();
	manager->close();
	manager->release();
}

namespace {

// A stored arrangement in the tests' own form: a count and that many 32-bit codes.
bool skipTestArrangement(FArchive& archive)
{
	int32 count = 0;
	if (!archive.getStreamer().readInt32(count) || count < 0 || count > 64)
		return false;
	for (int32 i = 0; i < count; ++i)
	{
		int32 code = 0;
		if (!archive.getStreamer().readInt32(code))
			return false;
	}
	return true;
}

void writeRecord(FNewArchive& archive, int32 role, const char8* user, int32 flags)
{
	FStreamer& s = archive.getStreamer();
	s.writeInt32(0);
	s.writeInt32(1); // arrangement: one code
	s.writeInt32(7);
	s.writeInt32(role);
	s.writeInt32(0);
	writeStringToArchive(String(user), archive);
	s.writeInt32(flags);
}

} // namespace

TEST_F(AudioDeviceTest, LegacyBlockWithMoreRecordsThanPortsEndsAtItsEnd)
{
	PVurodDevice::setArrangementSkipper(&skipTestArrangement);
	auto* manager = new PVurodManager(4);
	componentOf(*manager)->addDriver(std::make_unique<TestDriver>("legacy", u"Legacy", true, nullptr));
	manager->selectDriver("legacy", true, nullptr);
	PVurodDevice* device = manager->getCurrentDevice();
	ASSERT_NE(device, nullptr);
	ASSERT_EQ(device->countOutputs(), 2);

	FMemoryStream stream;
	int64 end = 0;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		FStreamer& s = writer.getStreamer();
		s.writeInt32(0x20000);
		int64 sizeAt = s.tell();
		s.writeInt32(0); // patched below
		for (int i = 0; i < 75; ++i)
			s.writeInt32(0);
		s.writeInt32(3); // three output records for two ports
		writeRecord(writer, 1, "Left", 1);
		writeRecord(writer, 2, "Right", 0);
		writeRecord(writer, 3, "Extra", 1);
		s.writeInt32(0);
		s.writeInt32(0); // padding inside the block
		end = s.tell();
		s.writeInt32(0x5A5A5A5A); // after the block
		s.seek(sizeAt, 0);
		s.writeInt32(static_cast<int32>(end - sizeAt));
	}
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	device->readBinary(reader);
	EXPECT_EQ(reader.getStreamer().tell(), end);
	int32 after = 0;
	reader.getStreamer().readInt32(after);
	EXPECT_EQ(after, 0x5A5A5A5A);
	auto* left = static_cast<PVurodDevicePort*>(device->getOutput(0));
	EXPECT_EQ(left->getUserName(), "Left");
	EXPECT_EQ(left->getRole(), 1);
	EXPECT_FALSE(device->getOutput(1)->isVisible());

	// A block size beyond the stream is bound by it.
	FMemoryStream shortStream;
	{
		FNewArchive writer(&shortStream, FArchive::kModeWrite);
		writer.getStreamer().writeInt32(0x20000);
		writer.getStreamer().writeInt32(0x7FFFFFF0);
		writer.getStreamer().writeInt32(0);
	}
	shortStream.rewind();
	FNewArchive shortReader(&shortStream, FArchive::kModeRead);
	device->readBinary(shortReader);
	EXPECT_EQ(shortReader.getStreamer().tell(), 12);
	PVurodDevice::setArrangementSkipper(nullptr);
	manager->close();
	manager->release();
}

TEST_F(AudioDeviceTest, StudioStartsOnTheVirtualInterface)
{
	pool->setString(PVurodManager::kGroup, "DeviceName", "VirtualTestInterface1");
	RecordingProcessor processor(10 * 48000 / 256);
	PStudio studio;
	auto* manager = new PVurodManager(4);
	manager->setProcessor(&processor);
	studio.addDevice(manager, 0);
	studio.open();
	PVurodDevice* device = manager->getCurrentDevice();
	ASSERT_NE(device, nullptr);
	PPortQuery query(PPortQuery::kInputs, "audio");
	query.addBackend("system").setDevice(device);
	std::vector<PPort*> found;
	PPortRegistry::instance()->findPorts(query, found);
	EXPECT_EQ(found.size(), 32u);
	processor.waitForCycles();
	EXPECT_EQ(processor.mismatches, 0);
	manager->storeSettings();
	EXPECT_STREQ(pool->getString(PVurodManager::kGroup, "DeviceName"), "VirtualTestInterface1");
	studio.close();
	studio.removeAllDevices();
	FMessenger::instance()->dispatchPostedMessages();
}

TEST_F(AudioDeviceTest, SwitchHandsConnectionsOverByUserNameThenRoleThenOrder)
{
	auto* manager = new PVurodManager(4);
	VurodComponent* component = componentOf(*manager);
	component->addDriver(std::make_unique<TestDriver>("one", u"One", true, nullptr));
	component->addDriver(std::make_unique<TestDriver>("two", u"Two", true, nullptr));
	auto* before = new PVurodDevice("one", "One", component->openDevice("one", nullptr));
	auto* after = new PVurodDevice("two", "Two", component->openDevice("two", nullptr));
	auto in = [](PVurodDevice* device, const char8* name) { return static_cast<PVurodDevicePort*>(device->findInput(name)); };
	in(before, "In 2")->setUserName("Vox");
	in(after, "In 3")->setUserName("Vox");
	in(before, "In 4")->setRole(7);
	in(after, "In 1")->setRole(7);
	Bus vox, role, first, second;
	vox.connect(in(before, "In 2"));
	role.connect(in(before, "In 4"));
	first.connect(in(before, "In 1"));
	second.connect(in(before, "In 3"));
	after->transferConnectionsFrom(before);
	EXPECT_TRUE(PPort::isConnectedTo(in(after, "In 3"), &vox));
	EXPECT_TRUE(PPort::isConnectedTo(in(after, "In 1"), &role));
	// The rest in order: new In 2 with old In 1, new In 4 with old In 3.
	EXPECT_TRUE(PPort::isConnectedTo(in(after, "In 2"), &first));
	EXPECT_TRUE(PPort::isConnectedTo(in(after, "In 4"), &second));
	for (Bus* bus : {&vox, &role, &first, &second})
		bus->disconnectAll();
	component->closeDevice(before->getComponentDevice());
	component->closeDevice(after->getComponentDevice());
	before->setComponentDevice(nullptr);
	after->setComponentDevice(nullptr);
	before->release();
	after->release();
	manager->release();
}
