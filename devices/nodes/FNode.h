// Tree node with an id text, a parent, an ordered child list and attribute persistence of the id and
// the children. Children are counted references held by their parent; the parent link is not counted.
#pragma once

#include "foundation/base/objects/CmObject.h"

#include <string>
#include <vector>

namespace Morvellan {

class FNode : public CmObject
{
public:
	explicit FNode(const char8* id = nullptr, FNode* parent = nullptr);
	// A copy carries the id only: no parent and no children, so it owns nothing it did not take.
	FNode(const FNode& other);
	FNode& operator=(const FNode&) = delete;
	~FNode() override;

	MORV_TYPE_TEST(FNode, CmObject)
	MORV_DECLARE_CLASS_RECORD
	FNode* clone() const override { return new FNode(*this); }

	const std::string& getID() const { return id; }
	// Empty texts are ignored; with a parent the id is made unique among the siblings.
	void setID(const char8* text);

	FNode* getParent() const { return parent; }
	int32 countChildren() const { return static_cast<int32>(children.size()); }
	FNode* getChild(int32 index) const;
	int32 indexOfChild(const FNode* child) const;
	int32 indexInParent() const { return parent ? parent->indexOfChild(this) : -1; }

	// The child of that id (case-sensitive), null when none.
	virtual FNode* findChild(const char8* id) const;
	// Adopts a reference of its own; true (and nothing changes) when already a child.
	virtual bool addChild(FNode* child);
	// Negative index appends.
	virtual bool insertChild(FNode* child, int32 index);
	// Clears the child's parent and releases the parent's reference; false when not a child.
	virtual bool removeChild(FNode* child);
	virtual void removeAllChildren();

	// Ids of the ancestors below the stop node (or below the root) and of the node, joined by "\".
	void getPath(std::string& out, const FNode* stop = nullptr) const;
	// The descendant of that id path ("\" or 0xB4 separated), null when absent.
	static FNode* findNode(const FNode* root, const char8* path);

	// "IDString" and one "Children" entry per child.
	bool storeAttributes(FAttributes& attributes) override;
	// Adds every stored "Children" object that is an FNode, then reads "IDString".
	bool restoreAttributes(FAttributes& attributes) override;

protected:
	std::string uniqueAmongSiblings(const std::string& wanted, const FNode* parentNode) const;

	std::string id;
	FNode* parent = nullptr;
	std::vector<FNode*> children;
};

} // namespace Morvellan
