// The tree that holds every device node below one root, the device reference record of tracks and
// the path helpers: name paths, class-id paths and the path digest handed to plug-ins.
#pragma once

#include "devices/nodes/PDeviceNode.h"

#include <string>

namespace Morvellan {

class PDeviceTree : public FTree
{
public:
	PDeviceTree();
	// Shares the root with a reference of its own.
	PDeviceTree(const PDeviceTree& other);
	~PDeviceTree() override;

	MORV_TYPE_TEST(PDeviceTree, FTree)
	MORV_DECLARE_CLASS_RECORD
	PDeviceTree* clone() const override { return new PDeviceTree(*this); }

	PDeviceNode* getRoot() override { return root; }
	PDeviceNode* getRoot() const { return root; }
	const std::string& getName() const { return treeName; }
	// The tree takes a reference of its own; removing releases it.
	bool addDevice(PDeviceNode* device);
	bool removeDevice(PDeviceNode* device);

private:
	PDeviceNode* root;
	std::string treeName;
};

class PDeviceReference
{
public:
	enum Kind : int16
	{
		kName = 0,
		kNameAndNumber = 1,
		kEmpty = 2,
		kTwoNames = 3,
		kClassID = 8
	};

	PDeviceReference() = default;
	explicit PDeviceReference(const char8* name);
	PDeviceReference(const char8* name, int32 number);
	PDeviceReference(const char8* name, const char8* secondName);
	explicit PDeviceReference(const FUID& classID);
	PDeviceReference(const PDeviceReference& other);
	PDeviceReference& operator=(const PDeviceReference& other);
	~PDeviceReference();

	void setDevice(CmObject* object);
	CmObject* getDevice() const { return attached; }

	int16 kind = kEmpty;
	std::string name;
	std::string secondName;
	int32 number = 0;
	int32 reserved = 0;

private:
	CmObject* attached = nullptr;
};

namespace DevicePaths {

// Names of the ancestors below the stop node (or the root) and of the node, top down.
void getNamePath(const PDeviceNode* node, std::string& out, const char8* separator = nullptr,
                 const PDeviceNode* stop = nullptr);
// Resolves the class-id segments at the front of key from node; what was not consumed stays in key.
PDeviceNode* resolveClassIDPath(PDeviceNode* node, std::string& key, FUID* classIDOut = nullptr);
// MD5 of the id path in upper-case hexadecimal: the first byte padded to two digits, the others not.
std::string pathDigest(PDeviceNode* node);
std::string digestText(const uint8 digest[16]);

} // namespace DevicePaths

} // namespace Morvellan
