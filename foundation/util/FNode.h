// The general tree node: an id unique among its siblings, ordered children, a parent and named attributes;
// paths of ids separated by "\" find nodes. FTree is the minimal base of a tree object.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/services/FStrIDAttributeList.h"
#include "foundation/stream/FMemoryStream.h"

#include <functional>
#include <string>
#include <vector>

namespace Morvellan {

class FNode : public CmObject, public FStrIDAttributeList
{
public:
	FNode() = default;
	FNode(const char8* id, FNode* parent);
	// The copy takes the attributes, the id and the parent, never the children.
	FNode(const FNode& other);
	FNode& operator=(const FNode&) = delete;
	~FNode() override;

	MORV_TYPE_TEST(FNode, CmObject)
	MORV_DECLARE_CLASS_RECORD

	CmObject* clone() const override { return new FNode(*this); }
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	virtual bool hasSameID(const FNode* node) const;
	virtual const char8* getID() const { return id.c_str(); }
	virtual void setID(const char8* text);
	virtual void getPath(std::string& output, const FNode* ancestor = nullptr) const;
	virtual FNode* findChild(const char8* childId) const;
	virtual FNode* getParent() const { return parent; }
	virtual int32 countChildren() const { return static_cast<int32>(children.size()); }
	virtual FNode* getChild(int32 index) const;
	virtual bool addChild(FNode* node);
	virtual bool insertChild(FNode* node, int32 index);
	// The list's reference passes to the caller.
	virtual FNode* removeChild(FNode* node, bool flag = false);
	virtual int32 indexOfChild(const FNode* node) const;
	virtual void removeAllChildren();
	virtual int32 getIndex() const;

	FNode* findNode(const char8* path, bool includeSelf);
	void sortChildren();
	static bool isAncestorOf(const FNode* ancestor, const FNode* node);
	// Hands nodes to the visitor: with the whole subtree, each child's subtree first and then the child.
	static void visit(FNode* node, const std::function<void(FNode*)>& visitor, bool wholeSubtree, bool includeSelf);
	int32 countLeaves() const;
	void setParent(FNode* node);
	bool hasChildWithID(const char8* childId) const { return findChild(childId) != nullptr; }

private:
	std::string id;
	FNode* parent = nullptr;
	std::vector<FNode*> children;
	bool hasChildList = false;
};

class FTree : public CmObject
{
public:
	MORV_TYPE_TEST(FTree, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmObject* clone() const override { return new FTree; }
	virtual FNode* getRoot() { return nullptr; }
};

// A node identifier as bytes from older archives: 'CONT' tags, each followed by an id text, root first.
class FNodeID : public FMemoryStream
{
public:
	FNodeID() = default;
	explicit FNodeID(const FMemoryStream& source) : FMemoryStream(source) {}
	FNodeID(const FNodeID& other) : FMemoryStream(other) {}

	MORV_TYPE_TEST(FNodeID, FMemoryStream)
	MORV_DECLARE_CLASS_RECORD

	FNodeID* clone() const override { return new FNodeID(*this); }
	bool isEqual(CmObject* other) const override;

	// The ids joined by "\"; without includeFirst the root's id is left out. False when the first tag is
	// 'CONT' in neither byte order.
	bool readPath(std::string& output, bool includeFirst);

private:
	bool readText(std::string& text);
};

} // namespace Morvellan
