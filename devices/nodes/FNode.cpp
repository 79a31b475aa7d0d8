#include "devices/nodes/FNode.h"

#include "foundation/archive/FAttributes.h"

#include <algorithm>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(FNode, CmObject, 0)

FNode::FNode(const char8* idText, FNode* parentNode) : id(idText ? idText : ""), parent(parentNode) {}

FNode::FNode(const FNode& other) : CmObject(other), id(other.id) {}

FNode::~FNode()
{
	removeAllChildren();
}

void FNode::setID(const char8* text)
{
	if (!text || !*text)
		return;
	id = parent ? uniqueAmongSiblings(text, parent) : std::string(text);
}

FNode* FNode::getChild(int32 index) const
{
	if (index < 0 || index >= countChildren())
		return nullptr;
	return children[static_cast<size_t>(index)];
}

int32 FNode::indexOfChild(const FNode* child) const
{
	auto it = std::find(children.begin(), children.end(), child);
	return it == children.end() ? -1 : static_cast<int32>(it - children.begin());
}

FNode* FNode::findChild(const char8* text) const
{
	if (!text)
		return nullptr;
	for (FNode* child : children)
		if (child->id == text)
			return child;
	return nullptr;
}

std::string FNode::uniqueAmongSiblings(const std::string& wanted, const FNode* parentNode) const
{
	auto taken = [&](const std::string& candidate) {
		for (FNode* sibling : parentNode->children)
			if (sibling != this && sibling->id == candidate)
				return true;
		return false;
	};
	if (!taken(wanted))
		return wanted;
	for (int32 n = 2;; ++n)
	{
		std::string candidate = wanted + " " + std::to_string(n);
		if (!taken(candidate))
			return candidate;
	}
}

bool FNode::addChild(FNode* child)
{
	return insertChild(child, -1);
}

bool FNode::insertChild(FNode* child, int32 index)
{
	if (!child || child == this)
		return false;
	if (indexOfChild(child) >= 0)
		return true;
	if (child->parent)
		child->parent->removeChild(child);
	child->addRef();
	child->parent = this;
	child->id = child->uniqueAmongSiblings(child->id, this);
	if (index < 0 || index >= countChildren())
		children.push_back(child);
	else
		children.insert(children.begin() + index, child);
	return true;
}

bool FNode::removeChild(FNode* child)
{
	int32 index = indexOfChild(child);
	if (index < 0)
		return false;
	children.erase(children.begin() + index);
	child->parent = nullptr;
	child->release();
	return true;
}

void FNode::removeAllChildren()
{
	std::vector<FNode*> taken;
	taken.swap(children);
	for (FNode* child : taken)
	{
		child->parent = nullptr;
		child->release();
	}
}

void FNode::getPath(std::string& out, const FNode* stop) const
{
	out.clear();
	std::vector<const FNode*> chain;
	for (const FNode* node = this; node && node != stop && node->parent; node = node->parent)
		chain.push_back(node);
	for (auto it = chain.rbegin(); it != chain.rend(); ++it)
	{
		if (!out.empty())
			out += '\\';
		out += (*it)->id;
	}
}

FNode* FNode::findNode(const FNode* root, const char8* path)
{
	if (!root || !path)
		return nullptr;
	const FNode* node = root;
	std::string segment;
	auto descend = [&]() -> bool {
		if (segment.empty())
			return true;
		node = node->findChild(segment.c_str());
		segment.clear();
		return node != nullptr;
	};
	for (const char8* c = path; *c; ++c)
	{
		if (*c == '\\' || static_cast<uint8>(*c) == 0xB4)
		{
			if (!descend())
				return nullptr;
		}
		else
			segment += *c;
	}
	if (!descend())
		return nullptr;
	return node == root ? nullptr : const_cast<FNode*>(node);
}

bool FNode::storeAttributes(FAttributes& attributes)
{
	bool ok = attributes.setString8("IDString", id.c_str());
	for (FNode* child : children)
		ok = attributes.queueObject("Children", child) && ok;
	return ok;
}

bool FNode::restoreAttributes(FAttributes& attributes)
{
	while (CmObject* object = attributes.getNextObject("Children"))
	{
		if (object->isTypeOf("FNode", true))
			addChild(static_cast<FNode*>(object));
		object->release();
	}
	if (const char8* text = attributes.getString8("IDString"))
		setID(text);
	return true;
}

} // namespace Morvellan
