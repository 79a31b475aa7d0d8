#include "foundation/filearchive/FFileArchiveNode.h"

#include "foundation/path/FNPath.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace Morvellan {

MetaClass FFileArchiveNode::metaClassRecord("FFileArchiveNode", nullptr, nullptr, &CmILink::metaClassRecord, 0);

FFileArchiveNode::~FFileArchiveNode()
{
	for (FFileArchiveNode* child : children)
		child->release();
	if (externalFile)
		externalFile->release();
}

bool FFileArchiveNode::isEqual(CmObject* other) const
{
	if (!other || !other->isTypeOf("FFileArchiveNode", true))
		return false;
	auto* node = static_cast<FFileArchiveNode*>(other);
	return node->isFolder() == isFolder() && name().compare(node->name(), 1) == 0;
}

int32 FFileArchiveNode::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("FFileArchiveNode", true))
		return -1;
	auto* node = static_cast<FFileArchiveNode*>(other);
	if (isFolder() != node->isFolder())
		return isFolder() ? -1 : 1;
	return name().compare(node->name(), 1);
}

void FFileArchiveNode::describe(String& out) const
{
	String component;
	getPathComponent(component);
	char tail[96];
	std::snprintf(tail, sizeof tail, " size = %" PRId64 " Bytes, offset = %" PRId64, static_cast<int64_t>(dataSize()),
	              static_cast<int64_t>(dataOffset()));
	std::u16string text = u"\"";
	text.append(component.wideText(), static_cast<std::size_t>(component.length()));
	text += u"\"";
	for (const char* c = tail; *c; ++c)
		text.push_back(static_cast<char16>(*c));
	out = String(text.c_str());
}

uint64 FFileArchiveNode::hashName(const String& text)
{
	uint64 hash = 0xcbf29ce484222325ull;
	const char16* units = text.wideText();
	for (int32 i = 0; i < text.length(); ++i)
	{
		const uint16 unit = static_cast<uint16>(units[i]);
		for (const uint8 byte : {static_cast<uint8>(unit & 0xff), static_cast<uint8>(unit >> 8)})
		{
			hash ^= byte;
			hash *= 0x100000001b3ull;
		}
	}
	return hash;
}

void FFileArchiveNode::addChild(FFileArchiveNode* child)
{
	child->setParent(this);
	children.push_back(child);
}

void FFileArchiveNode::removeChild(FFileArchiveNode* child)
{
	auto found = std::find(children.begin(), children.end(), child);
	if (found == children.end())
		return;
	children.erase(found);
	child->setParent(nullptr);
	child->release();
}

FFileArchiveNode* FFileArchiveNode::findChild(const String& text, uint64 hash) const
{
	for (FFileArchiveNode* child : children)
		if (child->nameHash() == hash && child->name().compare(text, 0) == 0)
			return child;
	return nullptr;
}

void FFileArchiveNode::setExternalFile(FNPath* path)
{
	if (path)
		path->addRef();
	if (externalFile)
		externalFile->release();
	externalFile = path;
}

} // namespace Morvellan
