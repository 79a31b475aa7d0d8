// The device node that owns ports: an input list and an output list, registration of its ports in
// the port registry, lookup by index and kind, and the connector face through which components link
// a port to the device.
#pragma once

#include "devices/nodes/PDeviceNode.h"
#include "devices/ports/PPort.h"

#include <vector>

namespace Morvellan {

class CmContainer;

// Links a port to a device without knowing the device.
class IConnector : public FUnknown
{
public:
	static constexpr FUID iid{0x2C81D4A7, 0x11E84B93, 0xA6F05D2E, 0x7B39C0F4};

	enum : tresult
	{
		kConnectOk = 0,
		kConnectInvalid = 2,
		kConnectInternal = 4
	};
	// Null disconnects every port of the device.
	virtual tresult connect(FUnknown* object) = 0;
	virtual bool isConnected(FUnknown* object) = 0;
};

class PDevice : public PDeviceNode, public IPortOwner, public IConnector
{
public:
	explicit PDevice(const char8* id = nullptr, const char8* name = nullptr);
	// Copies the node part, the device class and clones of both port lists.
	PDevice(const PDevice& other);
	// Disconnects every port and unregisters the registered ones before they go.
	~PDevice() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(PDevice, PDeviceNode)
	MORV_DECLARE_CLASS_RECORD
	PDevice* clone() const override { return new PDevice(*this); }

	PDevice* getDevice() override { return this; }

	virtual bool open();
	virtual bool close();
	virtual bool resetPorts();
	virtual void suspendDevice() {}
	virtual void resumeDevice() {}
	virtual PPort* findPort(const char8* deviceID, const char8* portName, bool input) const;
	virtual void disconnectAllPorts();
	virtual void storeSettings() {}
	virtual const char16* getCategoryName() const { return nullptr; }
	// Refresh after opening or a reset; empty here.
	virtual void refreshNode() {}
	virtual bool addInput(PPort* port, bool registerPort);
	virtual bool removeInput(PPort* port);
	virtual bool addOutput(PPort* port, bool registerPort);
	virtual bool removeOutput(PPort* port);

	tresult connect(FUnknown* object) override;
	bool isConnected(FUnknown* object) override;

	int32 countInputs(const char8* kind = nullptr) const { return countIn(inputs, kind); }
	PPort* getInput(int32 index, const char8* kind = nullptr) const { return getIn(inputs, index, kind); }
	PPort* findInput(const char8* portName) const { return findIn(inputs, portName); }
	bool collectInputConnections(int32 index, CmContainer& container) const;
	int32 countOutputs(const char8* kind = nullptr) const { return countIn(outputs, kind); }
	PPort* getOutput(int32 index, const char8* kind = nullptr) const { return getIn(outputs, index, kind); }
	PPort* findOutput(const char8* portName) const { return findIn(outputs, portName); }
	bool collectOutputConnections(int32 index, CmContainer& container) const;
	bool connectFirstInput(PPort* port);
	bool connectFirstOutput(PPort* port);
	bool reconnectPort(PPort* port, PPort* partner);

	// "Device Class" when none was set.
	const char8* getDeviceClass() const;
	void setDeviceClass(const char8* text);

	int32 countPorts(bool inputList) const override { return inputList ? countInputs() : countOutputs(); }
	PPort* getPort(bool inputList, int32 index) const override { return inputList ? getInput(index) : getOutput(index); }

	// Moves the connections of the selected ports of a device tree onto alias ports.
	static void parkPortConnections(PDeviceNode* node, uint32 selection);
	static void parkMidiConnections(PDeviceNode* node) { parkPortConnections(node, 252); }

protected:
	static int32 countIn(const std::vector<PPort*>& list, const char8* kind);
	static PPort* getIn(const std::vector<PPort*>& list, int32 index, const char8* kind);
	static PPort* findIn(const std::vector<PPort*>& list, const char8* portName);
	bool removeFromList(std::vector<PPort*>& list, PPort* port);

	std::string deviceClass;
	std::vector<PPort*> inputs;  // owned
	std::vector<PPort*> outputs; // owned
};

} // namespace Morvellan
