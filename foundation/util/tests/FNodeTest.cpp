#include "foundation/util/FNode.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/containers/CmArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Morvellan;

TEST(FNodeTest, SiblingIdsStayUnique)
{
	auto* root = new FNode("Root", nullptr);
	auto* first = new FNode("Name", nullptr);
	auto* second = new FNode("Name", nullptr);
	auto* third = new FNode("Name", nullptr);
	root->addChild(first);
	root->addChild(second);
	root->addChild(third);
	EXPECT_STREQ(second->getID(), "Name 2");
	EXPECT_STREQ(third->getID(), "Name 3");
	root->removeChild(second)->release();
	auto* again = new FNode("Name", nullptr);
	root->addChild(again);
	EXPECT_STREQ(again->getID(), "Name 2");
	third->setID("Name 3");
	EXPECT_STREQ(third->getID(), "Name 3");

	auto* other = new FNode("Track", nullptr);
	auto* glued = new FNode("Track2", nullptr);
	auto* next = new FNode("Track", nullptr);
	root->addChild(other);
	root->addChild(glued);
	root->addChild(next);
	EXPECT_STREQ(next->getID(), "Track 3"); // "Track2" counts as 2
	root->release();
}

TEST(FNodeTest, RenumbersChildrenWithEmptyIds)
{
	auto* root = new FNode("Root", nullptr);
	FNode* children[4] = {new FNode("Out", nullptr), new FNode("In", nullptr), new FNode("Bus", nullptr),
	                      new FNode("Aux", nullptr)};
	for (FNode* child : children)
		root->addChild(child);
	EXPECT_TRUE(root->renumberDuplicateChildren());
	children[0]->setID(nullptr);
	children[2]->setID(nullptr);
	children[3]->setID(nullptr);
	EXPECT_FALSE(root->renumberDuplicateChildren());
	EXPECT_STREQ(children[0]->getID(), "");
	EXPECT_STREQ(children[1]->getID(), "In");
	EXPECT_STREQ(children[2]->getID(), " 2");
	EXPECT_STREQ(children[3]->getID(), " 3");
	EXPECT_TRUE(root->renumberDuplicateChildren());
	root->release();
}

TEST(FNodeTest, VisitHandsNodesToTheContainer)
{
	// R has A (with A1, A2) and B.
	auto* root = new FNode("R", nullptr);
	auto* a = new FNode("A", nullptr);
	auto* b = new FNode("B", nullptr);
	root->addChild(a);
	root->addChild(b);
	a->addChild(new FNode("A1", nullptr));
	a->addChild(new FNode("A2", nullptr));
	struct Case
	{
		bool wholeSubtree;
		bool includeSelf;
		std::vector<std::string> expected;
	};
	for (const Case& entry : {Case{false, false, {"A", "B"}}, Case{false, true, {"R", "A", "B"}},
	                          Case{true, false, {"A1", "A2", "A", "B"}},
	                          Case{true, true, {"R", "A1", "A2", "A", "B"}}})
	{
		CmArray visited;
		visited.setOwnership(CmContainer::kShared);
		FNode::visit(root, &visited, entry.wholeSubtree, entry.includeSelf);
		std::vector<std::string> ids;
		for (int32 index = 0; index < visited.total(); ++index)
			ids.push_back(static_cast<FNode*>(visited.at(index))->getID());
		EXPECT_EQ(ids, entry.expected) << entry.wholeSubtree << entry.includeSelf;
	}
	root->release();
}

TEST(FNodeTest, PathsAndFinding)
{
	auto* root = new FNode("R", nullptr);
	auto* b = new FNode("B", nullptr);
	auto* a = new FNode("A", nullptr);
	root->addChild(b);
	b->addChild(a);
	std::string path;
	root->getPath(path);
	EXPECT_EQ(path, "");
	b->getPath(path);
	EXPECT_EQ(path, "B");
	a->getPath(path);
	EXPECT_EQ(path, "B\\A");
	EXPECT_EQ(root->findNode("B\\A", false), a);
	EXPECT_EQ(root->findNode("B\xB4" "A", false), a);
	EXPECT_EQ(root->findNode("", true), root);
	EXPECT_EQ(root->findNode("B\\", false), nullptr);
	EXPECT_EQ(root->findNode("C\\A", false), nullptr);
	EXPECT_TRUE(FNode::isAncestorOf(root, a));
	EXPECT_EQ(a->getIndex(), 0);
	EXPECT_EQ(root->getIndex(), -1);
	EXPECT_EQ(root->countLeaves(), 1);
	root->release();
}

TEST(FNodeTest, StoresIdAndChildren)
{
	auto* root = new FNode("Root", nullptr);
	root->addChild(new FNode("One", nullptr));
	root->addChild(new FNode("Two", nullptr));
	auto* attributes = new FAttributes;
	ASSERT_TRUE(root->storeAttributes(*attributes));
	auto* copy = new FNode;
	ASSERT_TRUE(copy->restoreAttributes(*attributes));
	EXPECT_STREQ(copy->getID(), "Root");
	ASSERT_EQ(copy->countChildren(), 2);
	EXPECT_STREQ(copy->getChild(1)->getID(), "Two");
	copy->release();
	attributes->release();
	root->release();
}

namespace {

// A node that takes no children, as subclasses that accept only their own kind do.
class ChildlessNode : public FNode
{
public:
	bool addChild(FNode*) override { return false; }
};

} // namespace

// The stored children a subclass refuses are released, not leaked (the address checker's leak pass sees it).
TEST(FNodeTest, StoredChildrenASubclassRefusesAreReleased)
{
	auto* root = new FNode("Root", nullptr);
	root->addChild(new FNode("One", nullptr));
	auto* attributes = new FAttributes;
	ASSERT_TRUE(root->storeAttributes(*attributes));
	auto* picky = new ChildlessNode;
	ASSERT_TRUE(picky->restoreAttributes(*attributes));
	EXPECT_EQ(picky->countChildren(), 0);
	EXPECT_STREQ(picky->getID(), "Root");
	picky->release();
	attributes->release();
	root->release();
}

namespace {

void putWord(std::vector<unsigned char>& bytes, uint32 value, bool bigEndian)
{
	for (int i = 0; i < 4; ++i)
		bytes.push_back(static_cast<unsigned char>(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

std::vector<unsigned char> nodeIdBytes(bool bigEndian)
{
	std::vector<unsigned char> bytes;
	for (const char* text : {"Root", "Bus", "Out"})
	{
		putWord(bytes, 0x434F4E54, bigEndian);
		putWord(bytes, static_cast<uint32>(std::strlen(text) + 1), bigEndian);
		bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
	}
	putWord(bytes, 0x454E4421, bigEndian);
	return bytes;
}

} // namespace

TEST(FNodeIDTest, ReadsThePathInEitherByteOrder)
{
	for (bool bigEndian : {false, true})
	{
		std::vector<unsigned char> bytes = nodeIdBytes(bigEndian);
		FMemoryStream source(bytes.data(), static_cast<int64>(bytes.size()));
		auto* id = new FNodeID(source);
		std::string path;
		ASSERT_TRUE(id->readPath(path, false)) << bigEndian;
		EXPECT_EQ(path, "Bus\\Out");
		ASSERT_TRUE(id->readPath(path, true));
		EXPECT_EQ(path, "Root\\Bus\\Out");
		id->release();
	}
	std::vector<unsigned char> wrong = {1, 2, 3, 4};
	FMemoryStream source(wrong.data(), 4);
	auto* id = new FNodeID(source);
	std::string path;
	EXPECT_FALSE(id->readPath(path, true));
	id->release();
}
