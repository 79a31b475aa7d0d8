// The audio device that the manager opened: one port per channel of the component device, kept in
// step with the driver's channel lists so that names, roles, visibility and connections survive
// reconfiguration, driver switches and unplugged hardware.
#pragma once

#include "devices/audio/AudioDeviceInterfaces.h"
#include "devices/studio/PDevice.h"

#include <functional>

namespace Morvellan {
class FArchive;
}

namespace Morvellan::Vurod {

class PVurodDevicePort : public PPort, public IAudioPort
{
public:
	static constexpr int32 kNoRole = 0x7fffffff;

	PVurodDevicePort(bool input, PDeviceNode* owner, IAudioDevicePort* componentPort);
	PVurodDevicePort(const PVurodDevicePort& other);
	~PVurodDevicePort() override;

	tresult queryInterface(const TUID id, void** obj) override;
	MORV_TYPE_TEST(PVurodDevicePort, PPort)
	MORV_DECLARE_CLASS_RECORD
	PVurodDevicePort* clone() const override { return new PVurodDevicePort(*this); }

	const char8* getType() const override { return "audio"; }
	const char8* getSubtype() const override { return "system"; }
	std::string getSystemName() const override { return systemName; }
	bool getIndex(int32& index) const override;
	void onConnectionActivityChanged(PPort*) override { updateActivity(); }
	bool writeAttributes(FAttributes& attributes) override;
	bool readAttributes(FAttributes& attributes) override;
	bool addConnection(PPort* other) override;
	bool removeConnection(PPort* other) override;

	int32 query(int32 what, int64 value) const;
	int32 getLatency() const;
	void setRole(int32 code) { role = code; }
	int32 getRole() const { return role; }
	const char8* getRoleName() const override;

	IAudioDevicePort* getComponentPort() const { return componentPort; }
	// False when the channel has another name.
	bool setComponentPort(IAudioDevicePort* channel);
	// Takes the channel without the name test (a channel matched by name).
	void rebind(IAudioDevicePort* channel);
	void releaseComponentPort();

private:
	void updateActivity();

	IAudioDevicePort* componentPort = nullptr;
	int32 role = kNoRole;
	std::string systemName;
};

class PVurodDevice : public PDevice
{
public:
	PVurodDevice(const char8* driverId, const char8* displayName, IAudioDevice* componentDevice);
	~PVurodDevice() override;

	tresult queryInterface(const TUID id, void** obj) override;
	MORV_TYPE_TEST(PVurodDevice, PDevice)
	PVurodDevice* clone() const override { return nullptr; }

	IAudioDevice* getComponentDevice() const { return componentDevice; }
	void setComponentDevice(IAudioDevice* device) { componentDevice = device; }

	// Direction 0 outputs, 1 inputs; true when ports were added or removed.
	bool syncPorts(int32 direction);
	void restoreSettings();
	void storeSettings() override;
	bool resetPorts() override;
	// The legacy port-settings block; the reader ends exactly at the block's end.
	bool readBinary(FArchive& archive) override;
	const char16* getCategoryName() const override { return u"VST Trellport"; }
	void keepPortAliases();
	void transferConnectionsFrom(PVurodDevice* previous);
	void releaseComponentPorts();
	bool isExternallyClocked() const { return externallyClocked; }
	// Hands the engine the component device's handle (0 without one).
	void updateEngineHandle() const;

	// Steps over a stored speaker arrangement in a legacy record; the audio-stream layer installs
	// it. Without it the legacy records cannot be read and only the block is stepped over.
	using ArrangementSkipper = bool (*)(FArchive& archive);
	static void setArrangementSkipper(ArrangementSkipper skipper);
	// Receives the device handle for the engine's real-time threads.
	using EngineHandleSink = void (*)(uint64 handle);
	static void setEngineHandleSink(EngineHandleSink sink);

private:
	IAudioDevice* componentDevice;
	bool aliasesKept = false;
	bool externallyClocked = false;
};

} // namespace Morvellan::Vurod
