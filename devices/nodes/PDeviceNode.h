// Base of every node of the device tree: identity (id, name, class name, class ids), node flags,
// lookup of children by id or name, an automation listener told of added and removed children,
// and persistence as attributes and as a binary record.
#pragma once

#include "foundation/util/FNode.h"
#include "foundation/base/objects/CmUID.h"

#include <string>
#include <vector>

namespace Morvellan {

class PDeviceNode;
class PDevice;

// Records a node's automation; told when nodes come and go below the node it serves.
class IDeviceAutomationListener
{
public:
	virtual ~IDeviceAutomationListener() = default;
	virtual void addRef() = 0;
	virtual void release() = 0;
	virtual void deviceNodeAdded(PDeviceNode* parent, PDeviceNode* child) = 0;
	virtual void deviceNodeRemoved(PDeviceNode* parent, PDeviceNode* child) = 0;
};

class PDeviceNode : public FNode
{
public:
	enum NodeFlags : uint32
	{
		kHidden = 0x02,
		kAutomationOwner = 0x08,
		kSetByDeviceManager = 0x20,
		kLocked = 0x40,
		kWindowTypeChange = 0x80,
		kStoredWithStudio = 0x200,
		kNotStoredWithStudio = 0x800
	};

	PDeviceNode(const char8* id, const char8* nodeClassName, const char8* name, PDeviceNode* parent = nullptr);
	PDeviceNode();
	// Copies identity, flags and class ids; the automation listener is shared with a reference of its
	// own. The copy is in no tree and has no children.
	PDeviceNode(const PDeviceNode& other);
	~PDeviceNode() override;

	MORV_TYPE_TEST(PDeviceNode, FNode)
	MORV_DECLARE_CLASS_RECORD
	PDeviceNode* clone() const override { return new PDeviceNode(*this); }

	virtual bool isActive() const;
	virtual PDevice* getDevice();
	virtual const std::string& getClassName() const { return nodeClassName; }
	virtual void setName(const char8* text);
	virtual const std::string& getName() const { return name; }
	virtual int32 countClassIDs() const { return static_cast<int32>(classIDs.size()); }
	// Index 0 is the most specific id; null outside.
	virtual CmUID* getClassID(int32 index) const;
	// Whether any class id has those 16 bytes.
	bool carriesClassID(const FUID& id) const;
	void setClassName(const char8* text) { nodeClassName = text ? text : ""; }

	uint32 getNodeFlags() const { return nodeFlags; }
	void setNodeFlags(uint32 flags) { nodeFlags = flags; }
	bool hasNodeFlag(uint32 flag) const { return (nodeFlags & flag) != 0; }

	void setNeedsUpdate() { needsUpdateFlag = 1; }
	// On this node or any device node below it.
	bool needsUpdate() const;
	void flushUpdates();

	void setAutomationListener(IDeviceAutomationListener* listener);
	IDeviceAutomationListener* getAutomationListener() const { return automationListener; }

	// Preset banks belong to the preset Parts; the base has none.
	virtual int32 countPresetBanks() const { return 0; }
	virtual CmObject* getPresetBank(int32) const { return nullptr; }

	virtual int32 countChildDevices() const { return countChildren(); }
	// The id path from the root, kept in the node's cache.
	virtual const char8* getIDPathText();

	FNode* findChild(const char8* idOrName) const override;
	bool addChild(FNode* child) override;
	bool insertChild(FNode* child, int32 index) override;
	// The child's reference passes to the caller; null when it is not a device node child.
	FNode* removeChild(FNode* child, bool flag = false) override;

	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	bool writeBinary(FArchive& archive) override;
	bool readBinary(FArchive& archive) override;
	// Steps over the node's binary part without a node (for subclasses that skip it).
	static bool skipBinary(FArchive& archive);

protected:
	// Puts the subclass's own class id in front.
	void addClassID(CmUID* id);
	IDeviceAutomationListener* nearestListener();

	std::string name;
	std::string nodeClassName;
	IDeviceAutomationListener* automationListener = nullptr;
	uint32 nodeFlags = 0;
	std::vector<CmUID*> classIDs; // counted, most specific first
	uint8 needsUpdateFlag = 0;
	std::string idPath;
	int64 runtimeID = 0;
};

} // namespace Morvellan
