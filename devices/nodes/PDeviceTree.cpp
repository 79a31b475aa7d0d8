#include "devices/nodes/PDeviceTree.h"

#include "foundation/components/Md5Context.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(PDeviceTree, FTree, 0)

PDeviceTree::PDeviceTree()
: root(new PDeviceNode("Device Root", "Device Root", "Device Root")), treeName("Devices")
{
}

PDeviceTree::PDeviceTree(const PDeviceTree& other) : FTree(other), root(other.root), treeName(other.treeName)
{
	root->addRef();
}

PDeviceTree::~PDeviceTree()
{
	root->release();
}

bool PDeviceTree::addDevice(PDeviceNode* device)
{
	if (!device)
		return false;
	if (root->indexOfChild(device) >= 0)
		return true;
	device->addRef();
	if (root->addChild(device))
		return true;
	device->release();
	return false;
}

bool PDeviceTree::removeDevice(PDeviceNode* device)
{
	FNode* removed = root->removeChild(device);
	if (removed)
		removed->release();
	return removed != nullptr;
}

PDeviceReference::PDeviceReference(const char8* text) : kind(kName), name(text ? text : "") {}

PDeviceReference::PDeviceReference(const char8* text, int32 n) : kind(kNameAndNumber), name(text ? text : ""), number(n)
{
}

PDeviceReference::PDeviceReference(const char8* text, const char8* second)
: kind(kTwoNames), name(text ? text : ""), secondName(second ? second : "")
{
}

PDeviceReference::PDeviceReference(const FUID& classID) : kind(kClassID)
{
	char8 digits[33];
	classID.toString(digits);
	name = digits;
}

PDeviceReference::PDeviceReference(const PDeviceReference& other)
: kind(other.kind), name(other.name), secondName(other.secondName), number(other.number), reserved(0),
  attached(other.attached)
{
	if (attached)
		attached->addRef();
}

PDeviceReference& PDeviceReference::operator=(const PDeviceReference& other)
{
	if (this == &other)
		return *this;
	kind = other.kind;
	name = other.name;
	secondName = other.secondName;
	number = other.number;
	setDevice(other.attached);
	return *this;
}

PDeviceReference::~PDeviceReference()
{
	if (attached)
		attached->release();
}

void PDeviceReference::setDevice(CmObject* object)
{
	if (object)
		object->addRef();
	if (attached)
		attached->release();
	attached = object;
}

namespace DevicePaths {

void getNamePath(const PDeviceNode* node, std::string& out, const char8* separator, const PDeviceNode* stop)
{
	out.clear();
	const char8* joint = separator ? separator : "\\";
	std::vector<const PDeviceNode*> chain;
	for (const FNode* at = node; at && at != stop && at->getParent(); at = at->getParent())
	{
		if (!at->isTypeOf("PDeviceNode", true))
			break;
		chain.push_back(static_cast<const PDeviceNode*>(at));
	}
	for (auto it = chain.rbegin(); it != chain.rend(); ++it)
	{
		if (!out.empty())
			out += joint;
		out += (*it)->getName();
	}
}

namespace {

bool parseHexID(const std::string& text, size_t at, FUID& id)
{
	char8 digits[33];
	for (size_t i = 0; i < 32; ++i)
	{
		char8 c = text[at + i];
		if (!std::isxdigit(static_cast<unsigned char>(c)))
			return false;
		digits[i] = c;
	}
	digits[32] = 0;
	return id.fromString(digits);
}

} // namespace

PDeviceNode* resolveClassIDPath(PDeviceNode* node, std::string& key, FUID* classIDOut)
{
	while (node)
	{
		if (key.empty())
			return node;
		if (key.size() > 4 && key.compare(0, 5, "[Tag:") == 0)
			return node;
		if (key[0] != '[' || key.size() < 34)
			return nullptr;
		FUID id;
		if (!parseHexID(key, 1, id))
			return nullptr;
		if (key[33] == ']')
		{
			key.erase(0, 34);
			if (!node->carriesClassID(id))
				return nullptr;
			if (!key.empty() && key[0] == '[')
				continue;
			if (classIDOut)
				*classIDOut = id;
			return node;
		}
		if (key[33] != ',')
			return nullptr;
		size_t at = 34;
		int32 number = 0;
		int32 digits = 0;
		while (at < key.size() && std::isdigit(static_cast<unsigned char>(key[at])))
		{
			if (++digits > 4)
				return nullptr;
			number = number * 10 + (key[at] - '0');
			++at;
		}
		if (digits == 0 || at >= key.size() || key[at] != ']')
			return nullptr;
		key.erase(0, at + 1);
		PDeviceNode* found = nullptr;
		int32 seen = 0;
		for (int32 i = 0; i < node->countChildren() && !found; ++i)
		{
			FNode* child = node->getChild(i);
			if (!child->isTypeOf("PDeviceNode", true))
				continue;
			auto* device = static_cast<PDeviceNode*>(child);
			if (!device->carriesClassID(id))
				continue;
			if (seen++ == number)
				found = device;
		}
		if (!found)
			return nullptr;
		node = found;
		if (!key.empty() && key[0] == '[')
			continue;
		if (classIDOut)
			*classIDOut = id;
		return node;
	}
	return nullptr;
}

std::string digestText(const uint8 digest[16])
{
	std::string out;
	char8 buffer[4];
	for (int i = 0; i < 16; ++i)
	{
		std::snprintf(buffer, sizeof(buffer), i == 0 ? "%02X" : "%X", digest[i]);
		out += buffer;
	}
	return out;
}

std::string pathDigest(PDeviceNode* node)
{
	const char8* path = node->getIDPathText();
	Md5Context* context = nullptr;
	Md5Context::create(context);
	Md5Context::update(context, path, static_cast<int32>(std::strlen(path)));
	uint8 digest[16];
	Md5Context::final(context, digest);
	Md5Context::destroy(context);
	return digestText(digest);
}

} // namespace DevicePaths

} // namespace Morvellan
