#include "devices/nodes/PDeviceTree.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

using namespace Morvellan;

namespace {

CmUID* subclassID()
{
	static CmUID* id = new CmUID(0x11111111, 0x22222222, 0x33333333, 0x44444444);
	return id;
}

class SubNode : public PDeviceNode
{
public:
	SubNode(const char8* id, const char8* name) : PDeviceNode(id, "SubNode", name) { addClassID(subclassID()); }
};

class RecordingListener : public IDeviceAutomationListener
{
public:
	void addRef() override { ++refs; }
	void release() override { --refs; }
	void deviceNodeAdded(PDeviceNode*, PDeviceNode*) override { ++added; }
	void deviceNodeRemoved(PDeviceNode*, PDeviceNode*) override { ++removed; }
	int refs = 0, added = 0, removed = 0;
};

std::string hexOf(const CmUID* id)
{
	char8 digits[33];
	toHexText(*id, digits);
	return digits;
}

} // namespace

TEST(DeviceNodeTest, ClassIDsMostSpecificFirst)
{
	PDeviceNode node("n", "Node", "Node");
	ASSERT_EQ(node.countClassIDs(), 2);
	EXPECT_EQ(hexOf(node.getClassID(0)), "AB9705CD467B4D7A946C8860C504F492");
	EXPECT_EQ(hexOf(node.getClassID(1)), "CA1729D088FC4857937F78CC37D45B48");
	EXPECT_EQ(node.getClassID(2), nullptr);
	SubNode sub("s", "Sub");
	ASSERT_EQ(sub.countClassIDs(), 3);
	EXPECT_EQ(sub.getClassID(0), subclassID());
	EXPECT_TRUE(node.isTypeOf("CmObject", true));
	EXPECT_TRUE(node.isTypeOf("FNode", true));
}

TEST(DeviceNodeTest, AttributesRoundTrip)
{
	SubNode node("id1", "My Device");
	node.setNodeFlags(0x202);
	FAttributes attributes;
	ASSERT_TRUE(node.storeAttributes(attributes));

	PDeviceNode restored;
	ASSERT_TRUE(restored.restoreAttributes(attributes));
	EXPECT_EQ(restored.getName(), "My Device");
	EXPECT_EQ(restored.getClassName(), "SubNode");
	EXPECT_EQ(restored.getNodeFlags(), 0x202u);
	EXPECT_STREQ(restored.getID(), "id1");
	ASSERT_EQ(restored.countClassIDs(), 3);
	for (int32 i = 0; i < 3; ++i)
		EXPECT_EQ(hexOf(restored.getClassID(i)), hexOf(node.getClassID(i)));

	FAttributes legacy;
	legacy.setString8("Name", "Old");
	PDeviceNode fromLegacy;
	EXPECT_TRUE(fromLegacy.restoreAttributes(legacy));
	EXPECT_EQ(fromLegacy.getName(), "Old");
	EXPECT_STREQ(fromLegacy.getID(), "Old");
	FAttributes empty;
	EXPECT_FALSE(PDeviceNode().restoreAttributes(empty));

	// Stored children that are no device nodes are dropped (and not leaked); device nodes are taken.
	FAttributes mixed;
	mixed.setString8("DeviceNode Name", "Parent");
	auto* plain = new FNode("plain", nullptr);
	auto* deviceChild = new PDeviceNode("dev", "Dev", "Dev");
	mixed.addObject("Children", plain, true);
	mixed.addObject("Children", deviceChild, true);
	PDeviceNode withChildren;
	EXPECT_TRUE(withChildren.restoreAttributes(mixed));
	ASSERT_EQ(withChildren.countChildren(), 1);
	EXPECT_EQ(withChildren.getChild(0), deviceChild);
}

TEST(DeviceNodeTest, BinaryVersions)
{
	auto roundTrip = [](const std::vector<int8>& tail, bool& ok, std::string& name) {
		FMemoryStream stream;
		{
			FNewArchive writer(&stream, FArchive::kModeWrite);
			writeStringToArchive(String("Dev"), writer);
			for (int8 b : tail)
				writer.getStreamer().writeInt8(b);
		}
		stream.rewind();
		FNewArchive reader(&stream, FArchive::kModeRead);
		PDeviceNode node;
		ok = node.readBinary(reader);
		name = node.getName();
	};
	struct Case
	{
		std::vector<int8> tail;
		bool ok;
	} cases[] = {
		{{2, 0}, true},  // version 2, no preset
		{{0, 0}, true},  // version 0 read as 2
		{{0, 5}, false}, // version 0 whose next byte is not 0 or 1
		{{2, 1, 0, 0, 0, 3}, false}, // a preset index without a bank
		{{2}, false},    // cut short
	};
	for (const Case& c : cases)
	{
		bool ok = false;
		std::string name;
		roundTrip(c.tail, ok, name);
		EXPECT_EQ(ok, c.ok);
		EXPECT_EQ(name, "Dev");
	}

	PDeviceNode node("x", "X", "Written");
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		EXPECT_TRUE(node.writeBinary(writer));
	}
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	PDeviceNode back;
	EXPECT_TRUE(back.readBinary(reader));
	EXPECT_EQ(back.getName(), "Written");
}

TEST(DeviceNodeTest, ChildrenByIdOrNameAndListener)
{
	PDeviceTree tree;
	RecordingListener listener;
	tree.getRoot()->setAutomationListener(&listener);
	auto* device = new PDeviceNode("dev", "Dev", "Device One");
	auto* channel = new PDeviceNode("ch", "Ch", "Channel");
	EXPECT_TRUE(tree.addDevice(device));
	EXPECT_TRUE(device->addChild(channel)); // the device takes our reference
	EXPECT_EQ(listener.added, 2);
	EXPECT_EQ(tree.getRoot()->findChild("Device One"), device);
	EXPECT_EQ(tree.getRoot()->findChild("dev"), device);
	CmObject notANode;
	auto* plain = new FNode("plain", nullptr);
	EXPECT_FALSE(device->addChild(plain));
	EXPECT_EQ(device->countChildren(), 1);
	plain->release();

	EXPECT_STREQ(device->getIDPathText(), "dev");
	EXPECT_STREQ(channel->getIDPathText(), "dev\\ch");
	EXPECT_EQ(tree.getRoot()->findNode("dev\\ch", false), channel);
	std::string names;
	DevicePaths::getNamePath(channel, names, " - ");
	EXPECT_EQ(names, "Device One - Channel");
	DevicePaths::getNamePath(channel, names, nullptr, channel);
	EXPECT_EQ(names, "");
	EXPECT_TRUE(tree.removeDevice(device));
	EXPECT_EQ(listener.removed, 1);
	device->release();
	tree.getRoot()->setAutomationListener(nullptr);
	EXPECT_EQ(listener.refs, 0);
}

TEST(DeviceNodeTest, CloneTakesItsOwnReferences)
{
	RecordingListener listener;
	auto* parentNode = new PDeviceNode("p", "P", "P");
	auto* node = new PDeviceNode("n", "N", "N");
	parentNode->addChild(node); // the parent takes our reference
	node->setAutomationListener(&listener);
	auto* copy = static_cast<PDeviceNode*>(node->clone());
	EXPECT_EQ(listener.refs, 2);
	// The copy points at the parent but is not among its children.
	EXPECT_EQ(copy->getParent(), parentNode);
	EXPECT_EQ(parentNode->countChildren(), 1);
	EXPECT_EQ(copy->getName(), "N");
	EXPECT_EQ(copy->countClassIDs(), 2);
	parentNode->release(); // the original goes with its parent
	EXPECT_EQ(listener.refs, 1);
	copy->release();
	EXPECT_EQ(listener.refs, 0);
}

TEST(DeviceNodeTest, ClassIDPaths)
{
	PDeviceNode root("r", "R", "R");
	auto* a = new PDeviceNode("a", "A", "A");
	auto* s1 = new SubNode("s1", "S1");
	auto* s2 = new SubNode("s2", "S2");
	root.addChild(a);
	root.addChild(s1);
	root.addChild(s2);
	std::string sub = "[" + hexOf(subclassID());
	struct Case
	{
		std::string key;
		PDeviceNode* expected;
		std::string rest;
	} cases[] = {
		{"", &root, ""},
		{"[Tag:5]", &root, "[Tag:5]"},
		{sub + ",0]", s1, ""},
		{sub + ",1]volume", s2, "volume"},
		{sub + ",2]", nullptr, ""},
		{sub + ",00001]", nullptr, ""},
		{sub + "]", nullptr, ""},
		{sub + ",1][" + hexOf(subclassID()) + "]x", s2, "x"},
		{"[XYZ", nullptr, "[XYZ"},
	};
	for (Case& c : cases)
	{
		std::string key = c.key;
		EXPECT_EQ(DevicePaths::resolveClassIDPath(&root, key), c.expected) << c.key;
		if (c.expected)
		{
			EXPECT_EQ(key, c.rest) << c.key;
		}
	}
}

TEST(DeviceNodeTest, DigestPadsOnlyTheFirstByte)
{
	uint8 digest[16] = {0x0A, 0x05, 0xFF};
	EXPECT_EQ(DevicePaths::digestText(digest).substr(0, 5), "0A5FF");
	EXPECT_EQ(DevicePaths::digestText(digest).substr(5), "0000000000000");
	PDeviceNode node("n", "N", "N");
	EXPECT_FALSE(DevicePaths::pathDigest(&node).empty());
}

TEST(DeviceNodeTest, ReferenceCopiesShareTheAttachedObject)
{
	auto* payload = new CmObject;
	PDeviceReference ref(FUID(1, 2, 3, 4));
	EXPECT_EQ(ref.kind, PDeviceReference::kClassID);
	EXPECT_EQ(ref.name, "00000001000000020000000300000004");
	ref.setDevice(payload);
	{
		PDeviceReference copy(ref);
		EXPECT_EQ(copy.name, ref.name);
		EXPECT_EQ(copy.getDevice(), payload);
		copy = copy;
		PDeviceReference other("Port", "Port 1");
		other = ref;
		EXPECT_EQ(other.kind, PDeviceReference::kClassID);
	}
	ref.setDevice(nullptr);
	payload->release();
}
