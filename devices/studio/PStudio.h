// The one owner of every device of the running application: the device list with unique names,
// opening, closing, suspending and resuming the devices together, lookup by id, name, type and
// path, and forwarding of change notifications and messages to the devices.
#pragma once

#include "devices/nodes/PDeviceTree.h"
#include "devices/studio/PDevice.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace Morvellan {

class FMessage;

class PStudio : public CmObject
{
public:
	enum Flags : uint32
	{
		kOpen = 0x4,
		kSuspended = 0x8,
		kSuspending = 0x10,
		kPortDescriptorsExcluded = 0x20
	};
	// Node flags of devices that the studio reads or sets.
	enum DeviceFlags : uint32
	{
		kFixedDevice = 0x100,
		kStoredWithProject = 0x200,
		kAddedByComponent = 0x400,
		kOpenFailed = 0x800
	};

	PStudio();
	~PStudio() override;

	MORV_TYPE_TEST(PStudio, CmObject)
	CmObject* clone() const override { return nullptr; }

	bool open();
	bool isOpen() const { return (flags & kOpen) != 0; }
	bool close();
	bool removeAllDevices();
	bool resetDevicePorts();
	bool forEachDevice(const std::function<bool(PDevice*)>& visit);
	bool suspendDevices();
	bool resumeDevices();
	bool areDevicesSuspended() const { return (flags & kSuspended) != 0; }
	bool isSuspendingOrResuming() const { return (flags & kSuspending) != 0; }
	bool addDevice(PDevice* device, uint32 nodeFlags);
	bool removeDevice(PDevice* device);
	void renameDevice(PDevice* device, const char8* name);
	bool containsDevice(const PDeviceNode* node) const;
	PDeviceNode* getDevice(int32 index) const;
	int32 countDevices() const { return deviceTree->getRoot()->countChildren(); }
	PDevice* findDevice(const char8* id) const;
	PDeviceNode* findDeviceByName(const char8* name) const;
	PDeviceNode* findDeviceOfType(const char8* className) const;
	PDeviceNode* findNode(const char8* path) const;
	PDeviceNode* findSubNode(const char8* id) const;
	void addDeviceClass(const char8* className);
	const std::vector<std::string>& getDeviceClasses() const { return deviceClasses; }
	void notifyDevices(FMessage* message);
	PDeviceTree* getDeviceTree() const { return deviceTree; }
	bool arePortDescriptorsExcluded() const { return (flags & kPortDescriptorsExcluded) != 0; }
	void setPortDescriptorsExcluded(bool state);
	// Read on MIDI receive threads.
	bool getMuteMidiInWhileExport() const { return muteMidiInWhileExport.load(std::memory_order_relaxed); }
	void setMuteMidiInWhileExport(bool state) { muteMidiInWhileExport.store(state, std::memory_order_relaxed); }
	bool getResetFlag() const { return resetFlag; }
	void setResetFlag(bool state) { resetFlag = state; }

	void update(CmObject* changed, int32 message) override;
	bool notify(FMessage* message) override;

	// Shown for refused removals; the alert dialog by default.
	using AlertHook = std::function<void(const std::u16string& text)>;
	void setAlertHook(AlertHook hook) { alertHook = std::move(hook); }

private:
	// The devices now, each with a reference, so a walk survives devices that remove others.
	std::vector<PDevice*> snapshot() const;
	static void releaseSnapshot(std::vector<PDevice*>& devices);
	void postDetectDevices();
	void showAlert(const std::string& text);

	PDeviceTree* deviceTree = nullptr;
	std::vector<std::string> deviceClasses;
	uint32 flags = 0;
	std::atomic<bool> muteMidiInWhileExport{true};
	bool resetFlag = false;
	bool midiRescanPending = false;
	AlertHook alertHook;
};

} // namespace Morvellan
