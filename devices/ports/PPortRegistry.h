// The process-wide list of the ports that exist now: registration with serial numbers, lookup by
// index, serial, id and query, alias ports for missing ports, id mappings, the per-port settings kept
// in "Port Setup", and notification of every change.
#pragma once

#include "devices/ports/PAliasPort.h"

#include <functional>
#include <string>
#include <vector>

namespace Morvellan {

class PDeviceReference;

// Told of every registration change, in the order listeners were added.
class IPortRegistryNotification
{
public:
	virtual ~IPortRegistryNotification() = default;
	virtual void portRegistryChanged(IPort* port, int32 code) = 0;
};

// Refuses ports at registration when it matches them.
class IPortFilter
{
public:
	virtual ~IPortFilter() = default;
	virtual bool matches(PPort* port) = 0;
};

// A stored mapping: whenever the port of sourceID is wanted and missing, that of destID is used.
class PPortIDMapping : public CmObject
{
public:
	PPortIDMapping() = default;
	PPortIDMapping(const std::string& source, const std::string& dest) : sourceID(source), destID(dest) {}
	PPortIDMapping(const PPortIDMapping& other) = default;

	MORV_TYPE_TEST(PPortIDMapping, CmObject)
	MORV_DECLARE_CLASS_RECORD
	PPortIDMapping* clone() const override { return new PPortIDMapping(*this); }

	bool storeAttributes(FAttributes& attributes) override;
	// True only when both ids were present.
	bool restoreAttributes(FAttributes& attributes) override;

	std::string sourceID;
	std::string destID;
};

class PPortRegistry : public CmObject
{
public:
	// Finds a device's port by device name (or device path) and port name, on the given side; the
	// studio installs it.
	using DevicePortLookup = std::function<PPort*(const std::string& device, const std::string& port, bool inInputs)>;

	// Null once the process-wide registry was destroyed at exit.
	static PPortRegistry* instance();

	PPortRegistry();
	~PPortRegistry() override;

	// Not reference counted.
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	MORV_TYPE_TEST(PPortRegistry, CmObject)
	CmObject* clone() const override { return nullptr; }

	bool registerPort(PPort* port);
	bool unregisterPort(PPort* port);
	static void addPortFilter(IPortFilter* filter);

	int32 getPortCount() const { return static_cast<int32>(ports.size()); }
	PPort* getPort(int32 index) const;
	PPort* findPortBySerial(int32 serial) const;
	bool findPorts(const PPortQuery& query, std::vector<PPort*>& out) const;
	PPort* findPort(const std::string& id) const;
	bool isDeviceNameUsed(const std::string& name) const;
	bool getPortReference(PPort* port, PDeviceReference& out) const;
	bool getConnectionReference(PPort* port, PDeviceReference& out) const;

	PPort* resolvePort(const std::string& id);
	PPort* resolveMissingPort(const std::string& id);
	PPort* findCompatiblePort(const PPortDescriptor& descriptor) const;
	PAliasPort* createAliasPort(PPortDescriptor* descriptor);
	bool connectStoredPort(PPort* port, const PDeviceReference& reference);
	PAliasPort* makeAliasPort(PPort* port, bool moveConnections);
	void addMapping(const std::string& source, const std::string& dest);
	const std::vector<PPortIDMapping*>& getMappings() const { return mappings; }

	bool checkAliasPortLater(PAliasPort* alias);
	bool removeAliasPortIfUnused(PPort* port);
	void removeAliasPortsOfDevice(const std::string& deviceName);
	// Without the dialog: every present port that a connected alias's descriptor matches exactly
	// takes over its connections. The dialog belongs to the missing-ports Part.
	void checkMissingPorts(bool showDialog, const char8* typeName);
	const std::vector<PAliasPort*>& getAliasPorts() const { return aliasPorts; }
	bool isWaitingForCheck(const PPort* port) const;

	bool loadPortSetup();
	bool savePortSetup();
	void storePortSettings(PPort* port);
	bool storePortDescriptors(FAttributes& attributes);
	bool restorePortDescriptors(FAttributes& attributes);
	void dropPortDescriptors();

	void addListener(IPortRegistryNotification* listener) { listeners.push_back(listener); }
	void removeListener(IPortRegistryNotification* listener);
	void portChanged(PPort* port, int32 code);
	void setDevicePortLookup(DevicePortLookup lookup) { devicePortLookup = std::move(lookup); }

	bool notify(FMessage* message) override;

	static constexpr const char8* kSetupFileName = "Port Setup";

private:
	void removeFrom(std::vector<PPort*>& list, const PPort* port);
	FAttributes* findSettings(const std::string& id) const;
	PPortDescriptor* findDescriptor(const std::vector<PPortDescriptor*>& list, const std::string& id) const;
	static void moveConnections(PPort* to, PPort* from);

	std::vector<PPort*> ports;
	std::vector<PAliasPort*> aliasPorts; // counted
	std::vector<PPortIDMapping*> mappings; // counted
	std::vector<PPort*> aliasPortsToCheck;
	std::vector<FAttributes*> portSettings; // counted
	std::vector<IPortRegistryNotification*> listeners;
	std::vector<PPortDescriptor*>* storedDescriptors = nullptr; // counted elements
	std::vector<PPortDescriptor*> ownDescriptors;                // counted
	DevicePortLookup devicePortLookup;
};

} // namespace Morvellan
