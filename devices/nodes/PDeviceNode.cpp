#include "devices/nodes/PDeviceNode.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"

#include <atomic>

namespace Morvellan {

// Never made by name.
MetaClass PDeviceNode::metaClassRecord("PDeviceNode", nullptr, nullptr, &FNode::metaClassRecord, 0);

namespace {

// Shared by every node of the class: one instance for each id.
CmUID* nodeClassID()
{
	static CmUID* id = new CmUID(0xAB9705CD, 0x467B4D7A, 0x946C8860, 0xC504F492);
	return id;
}

CmUID* nodeBaseClassID()
{
	static CmUID* id = new CmUID(0xCA1729D0, 0x88FC4857, 0x937F78CC, 0x37D45B48);
	return id;
}

std::atomic<int64> nextRuntimeID{1};

} // namespace

PDeviceNode::PDeviceNode(const char8* id, const char8* classNameText, const char8* nameText, PDeviceNode* parentNode)
: FNode(id, parentNode), nodeClassName(classNameText ? classNameText : ""), runtimeID(nextRuntimeID++)
{
	if (nameText)
		name = nameText;
	else if (id)
		name = id;
	classIDs.push_back(nodeClassID());
	classIDs.push_back(nodeBaseClassID());
	for (CmUID* classID : classIDs)
		classID->addRef();
}

PDeviceNode::PDeviceNode() : PDeviceNode(nullptr, nullptr, nullptr) {}

PDeviceNode::PDeviceNode(const PDeviceNode& other)
: FNode(other), name(other.name), nodeClassName(other.nodeClassName), automationListener(other.automationListener),
  nodeFlags(other.nodeFlags), classIDs(other.classIDs), needsUpdateFlag(other.needsUpdateFlag), idPath(other.idPath),
  runtimeID(nextRuntimeID++)
{
	if (automationListener)
		automationListener->addRef();
	for (CmUID* classID : classIDs)
		classID->addRef();
}

PDeviceNode::~PDeviceNode()
{
	removeAllChildren();
	if (automationListener)
		automationListener->release();
	for (CmUID* classID : classIDs)
		classID->release();
}

bool PDeviceNode::isActive() const
{
	FNode* parent = getParent();
	auto* up = parent && parent->isTypeOf("PDeviceNode", true) ? static_cast<PDeviceNode*>(parent) : nullptr;
	return up ? up->isActive() : false;
}

PDevice* PDeviceNode::getDevice()
{
	FNode* parent = getParent();
	auto* up = parent && parent->isTypeOf("PDeviceNode", true) ? static_cast<PDeviceNode*>(parent) : nullptr;
	return up ? up->getDevice() : nullptr;
}

void PDeviceNode::setName(const char8* text)
{
	name = text ? text : "";
}

CmUID* PDeviceNode::getClassID(int32 index) const
{
	if (index < 0 || index >= countClassIDs())
		return nullptr;
	return classIDs[static_cast<size_t>(index)];
}

bool PDeviceNode::carriesClassID(const FUID& id) const
{
	for (CmUID* classID : classIDs)
		if (std::memcmp(classID->toTUID(), id.toTUID(), 16) == 0)
			return true;
	return false;
}

void PDeviceNode::addClassID(CmUID* id)
{
	if (!id)
		return;
	id->addRef();
	classIDs.insert(classIDs.begin(), id);
}

bool PDeviceNode::needsUpdate() const
{
	if (needsUpdateFlag)
		return true;
	for (int32 i = 0; i < countChildren(); ++i)
		if (FNode* child = getChild(i); child->isTypeOf("PDeviceNode", true) && static_cast<PDeviceNode*>(child)->needsUpdate())
			return true;
	return false;
}

void PDeviceNode::flushUpdates()
{
	needsUpdateFlag = 0;
	for (int32 i = 0; i < countChildren(); ++i)
		if (FNode* child = getChild(i); child->isTypeOf("PDeviceNode", true))
			static_cast<PDeviceNode*>(child)->flushUpdates();
}

void PDeviceNode::setAutomationListener(IDeviceAutomationListener* listener)
{
	if (listener == automationListener)
		return;
	if (listener)
		listener->addRef();
	if (automationListener)
		automationListener->release();
	automationListener = listener;
}

IDeviceAutomationListener* PDeviceNode::nearestListener()
{
	for (FNode* node = this; node && node->isTypeOf("PDeviceNode", true); node = node->getParent())
		if (auto* listener = static_cast<PDeviceNode*>(node)->automationListener)
			return listener;
	return nullptr;
}

const char8* PDeviceNode::getIDPathText()
{
	getPath(idPath);
	return idPath.c_str();
}

FNode* PDeviceNode::findChild(const char8* idOrName) const
{
	if (FNode* byID = FNode::findChild(idOrName))
		return byID;
	if (!idOrName)
		return nullptr;
	for (int32 i = 0; i < countChildren(); ++i)
		if (FNode* child = getChild(i); child->isTypeOf("PDeviceNode", true) && static_cast<PDeviceNode*>(child)->name == idOrName)
			return child;
	return nullptr;
}

bool PDeviceNode::addChild(FNode* child)
{
	if (!child || !child->isTypeOf("PDeviceNode", true))
		return false;
	if (!FNode::addChild(child))
		return false;
	if (auto* listener = nearestListener())
		listener->deviceNodeAdded(this, static_cast<PDeviceNode*>(child));
	return true;
}

bool PDeviceNode::insertChild(FNode* child, int32 index)
{
	if (!child || !child->isTypeOf("PDeviceNode", true))
		return false;
	return FNode::insertChild(child, index);
}

FNode* PDeviceNode::removeChild(FNode* child, bool flag)
{
	if (!child || !child->isTypeOf("PDeviceNode", true) || indexOfChild(child) < 0)
		return nullptr;
	if (auto* listener = nearestListener())
		listener->deviceNodeRemoved(this, static_cast<PDeviceNode*>(child));
	return FNode::removeChild(child, flag);
}

bool PDeviceNode::storeAttributes(FAttributes& attributes)
{
	bool ok = attributes.setInt("RuntimeID", runtimeID);
	ok = attributes.setString8("DeviceNode Name", name.c_str()) && ok;
	ok = attributes.setString8("ClassName", nodeClassName.c_str()) && ok;
	ok = FNode::storeAttributes(attributes) && ok;
	ok = attributes.setInt("NodeFlags", nodeFlags) && ok;
	ok = attributes.setInt("NumberClassIDs", countClassIDs()) && ok;
	for (CmUID* classID : classIDs)
	{
		if (!classID->isTypeOf("CmUID", true))
			return false;
		char8 digits[33];
		toHexText(*classID, digits);
		ok = attributes.addString8("ClassIDs", digits) && ok;
	}
	return ok;
}

bool PDeviceNode::restoreAttributes(FAttributes& attributes)
{
	bool ok = true;
	int64 storedRuntimeID = 0;
	if (attributes.getInt("RuntimeID", storedRuntimeID) && storedRuntimeID != runtimeID)
		runtimeID = storedRuntimeID;
	if (const char8* text = attributes.getString8("DeviceNode Name"))
		setName(text);
	else if (const char8* legacy = attributes.getString8("Name"))
		setName(legacy);
	else
		ok = false;
	if (const char8* text = attributes.getString8("ClassName"))
		nodeClassName = text;
	// The tree node's part, read here: a stored child that is no device node is refused by addChild
	// and must be released, not leaked.
	while (CmObject* object = attributes.getNextObject("Children", "FNode"))
	{
		auto* child = static_cast<FNode*>(object);
		if (indexOfChild(child) >= 0 || !addChild(child))
			child->release();
	}
	if (const char8* text = attributes.getString8("IDString"))
		setID(text);
	if (!*getID())
		setID(name.c_str());
	int64 flags = 0;
	attributes.getInt("NodeFlags", flags);
	nodeFlags = static_cast<uint32>(flags);
	int64 count = 0;
	if (attributes.getInt("NumberClassIDs", count))
	{
		for (CmUID* classID : classIDs)
			classID->release();
		classIDs.clear();
		for (int64 i = 0; i < count; ++i)
		{
			String digits;
			if (!attributes.getNextString("ClassIDs", digits))
			{
				ok = false;
				break;
			}
			auto* classID = new CmUID;
			fromHexText(*classID, digits.narrowText());
			classIDs.push_back(classID);
		}
	}
	return ok;
}

bool PDeviceNode::writeBinary(FArchive& archive)
{
	String text(name.c_str());
	if (!writeStringToArchive(text, archive))
		return false;
	FStreamer& streamer = archive.getStreamer();
	streamer.writeInt8(2);
	// The base holds no preset value.
	streamer.writeInt8(0);
	return archive.checkError() == 0;
}

namespace {

// Reads the part after the name; node may be null when only stepping over it.
bool readBinaryTail(FArchive& archive, PDeviceNode* node)
{
	FStreamer& streamer = archive.getStreamer();
	int8 version = 0;
	if (!streamer.readInt8(version))
		return false;
	if (version == 1)
	{
		if (CmObject* dropped = archive.readObject(nullptr))
			dropped->release();
		return true;
	}
	if (version == 0)
	{
		int64 at = streamer.tell();
		int8 next = 0;
		if (!streamer.readInt8(next))
			return false;
		streamer.seek(at, 0);
		if (next != 0 && next != 1)
			return false;
	}
	int8 hasPreset = 0;
	if (!streamer.readInt8(hasPreset))
		return false;
	if (hasPreset == 0)
		return true;
	if (node && !node->getPresetBank(0))
		return false;
	int32 index = 0;
	return streamer.readInt32(index);
}

} // namespace

bool PDeviceNode::readBinary(FArchive& archive)
{
	String text;
	if (!readStringFromArchive(text, archive))
		return false;
	setName(text.narrowText());
	return readBinaryTail(archive, this);
}

bool PDeviceNode::skipBinary(FArchive& archive)
{
	String text;
	if (!readStringFromArchive(text, archive))
		return false;
	return readBinaryTail(archive, nullptr);
}

} // namespace Morvellan
