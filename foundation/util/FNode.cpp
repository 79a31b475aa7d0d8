// Tree nodes: unique sibling ids, paths and persistence.
#include "foundation/util/FNode.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/containers/CmOrderedArray.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(FNode, CmObject, 0)
MORV_DEFINE_CLASS_RECORD(FTree, CmObject, 0)

namespace {

FUnknown* createNodeId()
{
	return static_cast<FObject*>(new FNodeID);
}

constexpr int32 kContTag = 0x434F4E54;
constexpr int32 kSwappedContTag = 0x544E4F43;
// The binary archive's string reader refuses texts from this length on.
constexpr int32 kMaxIdText = 50001;

} // namespace

MetaClass FNodeID::metaClassRecord("FNodeID", &createNodeId, nullptr, &FMemoryStream::metaClassRecord, 0);

bool FNodeID::isEqual(CmObject* other) const
{
	if (!other || !other->isTypeOf("FNodeID", true))
		return false;
	auto* id = static_cast<FNodeID*>(other);
	return getSize() == id->getSize() && std::memcmp(getData(), id->getData(), static_cast<std::size_t>(getSize())) == 0;
}

bool FNodeID::readText(std::string& text)
{
	int32 length = 0;
	if (!readInt32(length) || length < 0 || length >= kMaxIdText)
		return false;
	text.assign(static_cast<std::size_t>(length), '\0');
	if (length > 0 && readRaw(text.data(), length) != length)
		return false;
	// Archived texts carry their terminator.
	text.resize(std::strlen(text.c_str()));
	return true;
}

bool FNodeID::readPath(std::string& output, bool includeFirst)
{
	output.clear();
	rewind();
	int32 tag = 0;
	if (!readInt32(tag))
		return false;
	if (tag == kSwappedContTag)
		setByteOrder(getByteOrder() == kLittleEndian ? kBigEndian : kLittleEndian);
	else if (tag != kContTag)
		return false;
	std::string text;
	if (!readText(text))
		return false;
	if (includeFirst)
		output = text;
	while (readInt32(tag) && tag == kContTag)
	{
		if (!readText(text))
			break;
		output = output.empty() ? text : output + "\\" + text;
	}
	return true;
}

namespace {

// The number a sibling id uses of a base text: 1 for the text itself, N for the text, optional blanks
// and the digits of N; 0 when it uses none.
int64 numberUsed(const std::string& sibling, const std::string& base)
{
	if (sibling == base)
		return 1;
	if (sibling.size() <= base.size() || sibling.compare(0, base.size(), base) != 0)
		return 0;
	std::size_t i = base.size();
	while (i < sibling.size() && std::isspace(static_cast<unsigned char>(sibling[i])))
		++i;
	if (i == sibling.size())
		return 0;
	int64 number = 0;
	for (; i < sibling.size(); ++i)
	{
		if (!std::isdigit(static_cast<unsigned char>(sibling[i])))
			return 0;
		number = std::min<int64>(number * 10 + (sibling[i] - '0'), INT32_MAX);
	}
	return number;
}

} // namespace

FNode::FNode(const char8* nodeId, FNode* parentNode) : parent(parentNode)
{
	setID(nodeId);
}

FNode::FNode(const FNode& other) : CmObject(other), FStrIDAttributeList(other), id(other.id), parent(other.parent)
{
}

FNode::~FNode()
{
	removeAllChildren();
}

bool FNode::hasSameID(const FNode* node) const
{
	return node && id == node->id;
}

void FNode::setID(const char8* text)
{
	if (!text)
	{
		id.clear();
		return;
	}
	const std::string wanted = text;
	if (!parent)
	{
		if (!wanted.empty())
			id = wanted;
		return;
	}
	FNode* holder = parent->findChild(wanted.c_str());
	if (!holder || holder == this)
	{
		id = wanted;
		return;
	}
	std::vector<int64> used;
	for (FNode* sibling : parent->children)
		if (sibling != this)
			if (int64 number = numberUsed(sibling->id, wanted))
				used.push_back(number);
	std::sort(used.begin(), used.end());
	int64 free = 2;
	for (int64 number : used)
		if (number == free)
			++free;
		else if (number > free)
			break;
	id = wanted + " " + std::to_string(free);
}

void FNode::getPath(std::string& output, const FNode* ancestor) const
{
	output.clear();
	if (this == ancestor || !parent)
		return;
	parent->getPath(output, ancestor);
	if (!output.empty())
		output += "\\" + id;
	else
		output = id;
}

FNode* FNode::findChild(const char8* childId) const
{
	const std::string wanted = childId ? childId : "";
	for (FNode* child : children)
		if (child->id == wanted)
			return child;
	return nullptr;
}

FNode* FNode::getChild(int32 index) const
{
	return index >= 0 && index < countChildren() ? children[static_cast<std::size_t>(index)] : nullptr;
}

bool FNode::addChild(FNode* node)
{
	if (!node)
		return false;
	if (std::find(children.begin(), children.end(), node) != children.end())
		return true;
	return insertChild(node, -1);
}

bool FNode::insertChild(FNode* node, int32 index)
{
	if (!node)
		return false;
	node->parent = this;
	if (findChild(node->id.c_str()))
	{
		const std::string wanted = node->id;
		node->setID(wanted.c_str());
	}
	hasChildList = true;
	if (index < 0 || index >= countChildren())
		children.push_back(node);
	else
		children.insert(children.begin() + index, node);
	return true;
}

FNode* FNode::removeChild(FNode* node, bool)
{
	auto it = std::find(children.begin(), children.end(), node);
	if (it == children.end())
		return nullptr;
	children.erase(it);
	node->parent = nullptr;
	return node;
}

int32 FNode::indexOfChild(const FNode* node) const
{
	auto it = std::find(children.begin(), children.end(), node);
	return it == children.end() ? -1 : static_cast<int32>(it - children.begin());
}

void FNode::removeAllChildren()
{
	while (!children.empty())
	{
		FNode* child = children.back();
		children.pop_back();
		child->parent = nullptr;
		child->release();
	}
}

int32 FNode::getIndex() const
{
	return parent ? parent->indexOfChild(this) : -1;
}

FNode* FNode::findNode(const char8* path, bool includeSelf)
{
	if (!path || !*path)
		return includeSelf ? this : nullptr;
	const std::string text = path;
	std::size_t separator = text.find('\\');
	std::size_t width = 1;
	if (separator == std::string::npos)
		separator = text.find('\xB4');
	if (separator == std::string::npos && text.find('\x81') != std::string::npos)
	{
		const std::size_t underscore = text.find('_');
		if (underscore != std::string::npos && underscore > 0)
		{
			separator = underscore - 1;
			width = 2;
		}
	}
	if (separator == std::string::npos)
		return findChild(path);
	FNode* child = findChild(text.substr(0, separator).c_str());
	const std::string rest = text.substr(separator + width);
	if (!child || rest.empty())
		return nullptr;
	return child->findNode(rest.c_str(), false);
}

void FNode::sortChildren()
{
	std::stable_sort(children.begin(), children.end(), [](FNode* a, FNode* b) { return a->compare(b) < 0; });
}

bool FNode::isAncestorOf(const FNode* ancestor, const FNode* node)
{
	for (const FNode* up = node ? node->parent : nullptr; up; up = up->parent)
		if (up == ancestor)
			return true;
	return false;
}

void FNode::visit(FNode* node, CmContainer* visitor, bool wholeSubtree, bool includeSelf)
{
	if (!node || !visitor)
		return;
	if (includeSelf)
		visitor->add(node);
	for (FNode* child : std::vector<FNode*>(node->children))
	{
		if (wholeSubtree)
			visit(child, visitor, true, false);
		visitor->add(child);
	}
}

bool FNode::renumberDuplicateChildren()
{
	bool unchanged = true;
	for (std::size_t index = 1; index < children.size(); ++index)
	{
		FNode* child = children[index];
		bool duplicate = false;
		for (std::size_t earlier = 0; earlier < index && !duplicate; ++earlier)
			duplicate = children[earlier]->id == child->id;
		if (!duplicate)
			continue;
		const auto isLetter = [](char8 c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
		std::string trimmed = child->id;
		while (!trimmed.empty() && !isLetter(trimmed.back()))
			trimmed.pop_back();
		std::size_t first = 0;
		while (first < trimmed.size() && !isLetter(trimmed[first]))
			++first;
		trimmed.erase(0, first);
		const std::string before = child->id;
		child->setID(trimmed.c_str());
		if (child->id != before)
			unchanged = false;
	}
	return unchanged;
}

int32 FNode::countLeaves() const
{
	if (!hasChildList)
		return 1;
	int32 count = 0;
	for (FNode* child : children)
		count += child->countLeaves();
	return count;
}

void FNode::setParent(FNode* node)
{
	parent = node;
	if (parent)
		for (FNode* sibling : parent->children)
			if (sibling != this && sibling->id == id)
			{
				const std::string wanted = id;
				setID(wanted.c_str());
				break;
			}
}

bool FNode::storeAttributes(FAttributes& attributes)
{
	attributes.setString8("IDString", id.c_str());
	for (FNode* child : children)
		attributes.addObject("Children", child, false);
	return true;
}

bool FNode::restoreAttributes(FAttributes& attributes)
{
	while (CmObject* object = attributes.getNextObject("Children", "FNode"))
	{
		auto* child = static_cast<FNode*>(object);
		if (std::find(children.begin(), children.end(), child) != children.end())
			child->release();
		else if (!addChild(child))
			child->release(); // a subclass may refuse a stored child: the reference read for it is ours
	}
	if (const char8* text = attributes.getString8("IDString"))
		id = text;
	return true;
}

} // namespace Morvellan
