#include "devices/nodes/PDeviceTree.h"
#include "devices/ports/PAliasPort.h"
#include "devices/ports/PPortDescriptor.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Morvellan;

namespace {

class TypedOutput : public PMultiOutput
{
public:
	TypedOutput(PDeviceNode* owner, const char8* name, const char8* type, const char8* subtype)
	: PMultiOutput(owner, name), type(type), subtype(subtype)
	{
	}
	const char8* getType() const override { return type; }
	const char8* getSubtype() const override { return subtype; }
	TypedOutput* clone() const override { return new TypedOutput(*this); }
	const char8* type;
	const char8* subtype;
};

class RolePort : public TypedOutput, public IAudioPort
{
public:
	RolePort(PDeviceNode* owner, const char8* name, const char8* role)
	: TypedOutput(owner, name, "audio", "system"), role(role)
	{
	}
	const char8* getRoleName() const override { return role; }
	const char8* role;
};

// A device node that lists ports, for the removal walk.
class PortDevice : public PDeviceNode, public IPortOwner
{
public:
	explicit PortDevice(const char8* name) : PDeviceNode(name, "PortDevice", name) {}
	int32 countPorts(bool inputs) const override { return static_cast<int32>((inputs ? ins : outs).size()); }
	PPort* getPort(bool inputs, int32 index) const override { return (inputs ? ins : outs)[static_cast<size_t>(index)]; }
	std::vector<PPort*> ins, outs;
};

class CountingInput : public PInput
{
public:
	using PInput::PInput;
	void removeEvents(CmObject* creator) override
	{
		++removals;
		PInput::removeEvents(creator);
	}
	int32 receiveEvent(MEvent*) override
	{
		received.fetch_add(1, std::memory_order_relaxed);
		return 1;
	}
	CountingInput* clone() const override { return new CountingInput(getOwner(), getName().c_str()); }
	int removals = 0;
	std::atomic<int64> received{0};
};

} // namespace

TEST(PortTest, IDsAndTheirParts)
{
	PDeviceNode device("D", "Dev", "D");
	POutput out(&device, "A");
	PInput in(&device, "A");
	EXPECT_EQ(out.getFlags(), 0u);
	EXPECT_EQ(in.getFlags(), PPort::kInput);
	EXPECT_EQ(in.getSerialNumber(), -1);
	std::string id;
	EXPECT_TRUE(out.getID(id));
	EXPECT_EQ(id, "I|D|A");
	EXPECT_TRUE(in.getID(id));
	EXPECT_EQ(id, "O|D|A");
	POutput orphan(nullptr, "A");
	id = "x";
	EXPECT_FALSE(orphan.getID(id));
	EXPECT_EQ(id, "");

	std::string device_, port_;
	EXPECT_TRUE(PPortID::getDevicePart("O|My|Dev|Out 1", device_));
	EXPECT_TRUE(PPortID::getPortPart("O|My|Dev|Out 1", port_));
	EXPECT_EQ(device_, "My|Dev");
	EXPECT_EQ(port_, "Out 1");
	EXPECT_FALSE(PPortID::getDevicePart("O|Dev", device_));
	EXPECT_FALSE(PPortID::getPortPart("O|Dev", port_));
	EXPECT_TRUE(PPortID::getDevicePart("O||x", device_));
	EXPECT_EQ(device_, "");
	EXPECT_NE(std::string("i|dev|a"), std::string("I|Dev|A"));
	EXPECT_TRUE(PPortID::isValid("I|"));
	EXPECT_FALSE(PPortID::isValid(""));
	EXPECT_FALSE(PPortID::isValid("X|a|b"));
	EXPECT_FALSE(PPortID::isValid("I-a|b"));
	EXPECT_FALSE(PPortID::set(id, "", "A", true));
	EXPECT_TRUE(PPortID::set(id, "Dev", "A", false));
	EXPECT_EQ(id, "O|Dev|A");
}

TEST(PortTest, SingleConnectionPortsReplaceOldLinks)
{
	PInput a, b;
	POutput c, d;
	ASSERT_TRUE(a.connect(&c));
	ASSERT_TRUE(b.connect(&d));
	EXPECT_TRUE(a.connect(&d));
	EXPECT_EQ(a.getConnectionCount(), 1);
	EXPECT_EQ(a.getConnection(0), &d);
	EXPECT_EQ(d.getConnectionCount(), 1);
	EXPECT_EQ(d.getConnection(0), &a);
	EXPECT_FALSE(b.isConnected());
	EXPECT_FALSE(c.isConnected());
	EXPECT_FALSE(a.connect(&d)); // already linked
	EXPECT_EQ(a.getConnection(5), nullptr);
	EXPECT_TRUE(b.disconnectAll());
	EXPECT_TRUE(a.disconnect(&d));
	EXPECT_FALSE(d.isConnected());
}

TEST(PortTest, ExclusiveAndConnectFirst)
{
	PMultiOutput multi;
	PInput x, y, exclusive, later;
	exclusive.setFlag(PPort::kExclusive, true);
	multi.connect(&x);
	multi.connect(&y);
	EXPECT_EQ(multi.getConnectionCount(), 2);
	multi.connect(&exclusive);
	EXPECT_EQ(multi.getConnectionCount(), 1);
	EXPECT_EQ(multi.getConnection(0), &exclusive);
	multi.connect(&later);
	EXPECT_EQ(multi.getConnectionCount(), 1);
	EXPECT_EQ(multi.getConnection(0), &later);
	EXPECT_FALSE(exclusive.isConnected());

	PInput first;
	first.setFlag(PPort::kConnectFirst, true);
	first.connect(&multi);
	EXPECT_EQ(multi.getConnection(0), &first);
	multi.disconnectAll();
}

TEST(PortTest, AttributesAndBinaryForm)
{
	PDeviceNode device("D", "Dev", "D");
	POutput port(&device, "In 1");
	FAttributes empty;
	port.setUserName("In 1");
	port.writeAttributes(empty);
	EXPECT_EQ(empty.countAttributes(), 0);
	port.setUserName("Vocals");
	port.setVisible(false);
	FAttributes stored;
	port.writeAttributes(stored);
	POutput back(&device, "In 1");
	back.readAttributes(stored);
	EXPECT_EQ(back.getUserName(), "Vocals");
	EXPECT_FALSE(back.isVisible());
	EXPECT_EQ(back.getDisplayName(), "Vocals");
	FAttributes none;
	back.readAttributes(none);
	EXPECT_EQ(back.getUserName(), "");
	EXPECT_TRUE(back.isVisible());

	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		writeStringToArchive(String("Name"), writer);
		writer.getStreamer().writeInt32(0);
		writer.getStreamer().writeInt32(3);
		for (int i = 0; i < 6; ++i)
			writeStringToArchive(String("x"), writer);
		writeStringToArchive(String("after"), writer);
	}
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	POutput read;
	EXPECT_TRUE(read.readBinary(reader));
	EXPECT_EQ(read.getName(), "Name");
	EXPECT_FALSE(read.isConnected());
	String after;
	EXPECT_TRUE(readStringFromArchive(after, reader));
	EXPECT_STREQ(after.narrowText(), "after");

	// A connection count whose double does not fit 32 bits runs out of bytes.
	FMemoryStream huge;
	{
		FNewArchive writer(&huge, FArchive::kModeWrite);
		writeStringToArchive(String("Name"), writer);
		writer.getStreamer().writeInt32(0);
		writer.getStreamer().writeInt32(0x41000000);
		writeStringToArchive(String("x"), writer);
	}
	huge.rewind();
	FNewArchive hugeReader(&huge, FArchive::kModeRead);
	POutput hugeRead;
	EXPECT_FALSE(hugeRead.readBinary(hugeReader));
}

TEST(PortTest, RemovalWalkEndsOnACycle)
{
	// Two devices feeding each other: A.out -> B.in, B.out -> A.in.
	auto* a = new PortDevice("A");
	auto* b = new PortDevice("B");
	CountingInput aIn(a, "in"), bIn(b, "in");
	POutput aOut(a, "out"), bOut(b, "out");
	a->ins = {&aIn};
	a->outs = {&aOut};
	b->ins = {&bIn};
	b->outs = {&bOut};
	aOut.connect(&bIn);
	bOut.connect(&aIn);
	aIn.removeEvents(nullptr);
	// The walk comes back to where it started once and ends there.
	EXPECT_EQ(aIn.removals, 2);
	EXPECT_EQ(bIn.removals, 1);
	aOut.disconnectAll();
	bOut.disconnectAll();
	a->release();
	b->release();
}

TEST(PortTest, DeliveryWhileTheMainThreadRelinks)
{
	int64 before = PPort::liveConnectionArrays();
	{
		PMultiOutput source;
		CountingInput sinks[4];
		std::atomic<bool> stop{false};
		std::thread sender([&] {
			while (!stop.load())
				source.sendEvent(nullptr);
		});
		for (int round = 0; round < 2000; ++round)
		{
			CountingInput& sink = sinks[round % 4];
			source.connect(&sink);
			if (round % 3 == 0)
				source.disconnect(&sinks[(round + 1) % 4]);
		}
		stop = true;
		sender.join();
		source.disconnectAll();
	}
	EXPECT_EQ(PPort::liveConnectionArrays(), before);
}

TEST(PortTest, DescriptorsMatchAndPersist)
{
	PDeviceNode d("D", "Dev", "D"), other("E", "Dev", "E");
	TypedOutput port(&d, "Out 1", "audio", "system");
	PPortDescriptor descriptor;
	descriptor.fillFromPort(&port);
	EXPECT_EQ(descriptor.id, "I|D|Out 1");
	EXPECT_EQ(descriptor.systemName, "");
	EXPECT_TRUE(descriptor.matches(&port, false));
	TypedOutput elsewhere(&other, "Out 1", "audio", "system");
	EXPECT_TRUE(descriptor.matches(&elsewhere, false));
	TypedOutput midi(&other, "Out 1", "midi", "system");
	EXPECT_FALSE(descriptor.matches(&midi, false));

	FAttributes attributes;
	EXPECT_TRUE(descriptor.storeAttributes(attributes));
	PPortDescriptor back;
	EXPECT_TRUE(back.restoreAttributes(attributes));
	EXPECT_EQ(back.id, descriptor.id);
	EXPECT_EQ(back.type, "audio");
	FAttributes nothing;
	PPortDescriptor invalid("X|a|b");
	EXPECT_FALSE(invalid.storeAttributes(nothing));
	EXPECT_EQ(nothing.countAttributes(), 0);
	EXPECT_FALSE(invalid.matches(&port, true));
	EXPECT_FALSE(back.restoreAttributes(nothing));

	// Relaxed: same role on another device; never on the same device.
	RolePort left(&other, "Mic L", "L");
	PPortDescriptor byRole("I|D|Gone");
	byRole.type = "audio";
	byRole.role = "L";
	EXPECT_FALSE(byRole.matches(&left, false));
	EXPECT_TRUE(byRole.matches(&left, true));
	RolePort sameDevice(&d, "Mic L", "L");
	EXPECT_FALSE(byRole.matches(&sameDevice, true));
	byRole.type = "midi";
	EXPECT_FALSE(byRole.matches(&left, true));
}

TEST(PortTest, AliasPortStandsForTheMissingOne)
{
	auto* descriptor = new PPortDescriptor("I|Interface|In 1");
	descriptor->type = "audio";
	descriptor->subtype = "system";
	auto* alias = new PAliasPort(descriptor);
	EXPECT_EQ(alias->getName(), "In 1");
	std::string device;
	EXPECT_TRUE(alias->getDeviceName(device));
	EXPECT_EQ(device, "Interface");
	EXPECT_TRUE(alias->isOutput());
	EXPECT_EQ(alias->getDisplayName(), "Missing: In 1");
	EXPECT_STREQ(alias->getSubtype(), "alias");
	PAliasPort* copy = alias->clone();
	descriptor->release();
	alias->release();
	EXPECT_EQ(copy->getDescriptor()->id, "I|Interface|In 1");
	copy->release();
}

TEST(PortTest, QueriesFilterPorts)
{
	PDeviceNode d("D", "Dev", "D");
	TypedOutput system(&d, "a", "audio", "system");
	TypedOutput external(&d, "b", "audio", "extern");
	TypedOutput hidden(&d, "c", "audio", "system");
	hidden.setVisible(false);
	hidden.setFlag(PPort::kExcluded, false);
	PPortQuery query(PPortQuery::kOutputs, "audio");
	query.addBackend("system").addBackend("extern");
	EXPECT_TRUE(query.matches(&system));
	EXPECT_TRUE(query.matches(&external));
	EXPECT_FALSE(query.matches(&hidden));
	query.excludeBackend("extern");
	EXPECT_FALSE(query.matches(&external));
	query.filter = [](PPort*) { return 1; };
	EXPECT_TRUE(query.matches(&hidden));
	PPortQuery all(PPortQuery::kBothDirections, nullptr);
	all.visibility = PPortQuery::kAnyVisibility;
	EXPECT_TRUE(all.matches(&hidden));
	hidden.setFlag(PPort::kExcluded, true);
	EXPECT_FALSE(all.matches(&hidden));
	PPortQuery inputs(PPortQuery::kInputs, "audio");
	EXPECT_FALSE(inputs.matches(&system));
}
