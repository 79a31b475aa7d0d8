// The device node through which the application reaches the audio interface: it owns the component's
// manager, keeps the open audio device as its child, chooses and switches drivers, follows the
// component's notifications and tells the engine's deck of every change.
#pragma once

#include "devices/audio/PVurodDevice.h"

#include <string>
#include <vector>

namespace Morvellan::Vurod {

class PVurodManager : public PDevice
{
public:
	static constexpr const char8* kGroup = "VUROD";

	// sampleSize: 4 for 32-bit float processing, 8 for 64-bit.
	explicit PVurodManager(int32 sampleSize);
	~PVurodManager() override;

	tresult queryInterface(const TUID id, void** obj) override;
	MORV_TYPE_TEST(PVurodManager, PDevice)
	PVurodManager* clone() const override { return nullptr; }

	bool hasComponent() const { return component != nullptr; }
	IAudioDeviceManager* getComponent() const { return component; }
	void setProcessor(IProcessor* processor);
	// The deck; not counted.
	void setMessageTarget(CmObject* target) { messageTarget = target; }
	bool open() override;
	bool close() override;
	bool resetPorts() override;
	void storeSettings() override;
	bool stopComponent(bool flag);
	// Steps over the stored block; the block size is bound by the stream.
	bool readBinary(FArchive& archive) override;

	std::vector<std::string> getDriverIdList() const;
	PVurodDevice* selectDriver(const char8* id, bool replaceCurrent, std::string* errorText);
	bool selectDriverByName(const char8* id);
	void handleDeviceRemoved(PVurodDevice* device);
	bool reopenDevices(int32 index);
	PVurodDevice* getCurrentDevice() const;

	int32 countDrivers() const;
	const char8* getDriverId(int32 index) const;
	std::u16string getDriverName(int32 index) const;
	bool isRunning() const;
	double getSampleRate() const;
	double getRateFactor() const;
	double getEffectiveSampleRate() const { return getSampleRate() * getRateFactor(); }
	bool isSampleRateSupported(double rate) const;
	bool setSampleRate(double rate, double factor);
	bool supportsRateFactor(double factor) const;
	bool isExternallyClocked() const;
	int32 getResumeValue() const;
	double getMonitoringTime() const;
	PDevice* findDeviceByName(const char8* id) const;
	void enableMonitoringActivation();
	void disableMonitoringActivation();
	void sendPortBufferUpdate() { send("triggerPortBufferUpdate"); }

	// Component notifications, delivered on the main thread.
	bool notify(FMessage* message) override;

private:
	void selectInitialDriver();
	void updateAfterChange();
	void startIfStopped();
	void send(const char8* messageId);
	void removeChildDevice(PVurodDevice* device);

	IAudioDeviceManager* component = nullptr;
	FUnknown* factory = nullptr;
	IAudioDeviceManagerCreator* creator = nullptr;
	CmObject* messageTarget = nullptr;
	bool isOpenFlag = false;
};

} // namespace Morvellan::Vurod
