// The virtual test interface: an audio driver that is always present, with its own clock thread,
// 1 to 512 inputs and outputs fed by generators, and outputs captured in lock-free rings. Its
// instances come from the defaults group "Virtual Test Interface"; hooks raise the notifications that
// real hardware would.
#pragma once

#include "devices/audio/VurodComponent.h"

#include <atomic>
#include <thread>

namespace Morvellan::Vurod {

class VirtualInterface : public Driver
{
public:
	enum Generator : int32
	{
		kSine = 0,
		kCounter = 1, // channel and absolute frame, exactly representable in float
		kNoise = 2,   // seeded per channel
		kSilence = 3
	};

	struct Setup
	{
		std::string id = "VirtualTestInterface";
		std::u16string name = u"Virtual Test Interface";
		int32 inputs = 32;
		int32 outputs = 8;
		double sampleRate = 48000;
		int32 blockSize = 256;
		int32 generator = kCounter;
		// 1 runs on the wall clock; 0 runs cycles back to back (for tests that check data, not time).
		int32 speed = 1;
	};

	static constexpr const char8* kDefaultsGroup = "Virtual Test Interface";

	explicit VirtualInterface(const Setup& setup) : setup(setup) {}

	const std::string& getId() const override { return setup.id; }
	const std::u16string& getName() const override { return setup.name; }
	bool openBackend(std::vector<std::string>& outputs, std::vector<std::string>& inputs,
	                 std::unique_ptr<DriverBackend>& backend, std::string* error) override;

	// The instances of the defaults group ("Count", then "Name n", "Inputs n", "Outputs n",
	// "SampleRate n", "BlockSize n", "Generator n", "Speed n" for n from 1); one default instance
	// when the group says nothing.
	static void listDrivers(VurodComponent& component);

	// The counter value of a channel at an absolute frame.
	static float counterValue(int32 channel, int64 frame);

	Setup setup;
};

class VirtualBackend : public DriverBackend
{
public:
	explicit VirtualBackend(const VirtualInterface::Setup& setup);
	~VirtualBackend() override;

	bool start(ComponentDevice& device, std::string* error) override;
	void stop() override;
	bool isRunning() const override { return running.load(); }
	double getSampleRate() const override { return setup.sampleRate; }
	bool setSampleRate(double rate) override;
	bool isSampleRateSupported(double rate) const override { return rate >= 44100.0 && rate <= 96000.0; }
	int32 getBlockSize() const override { return setup.blockSize; }

	// Captured output samples of a channel, oldest first; answers how many were taken.
	int32 readCaptured(int32 channel, float* out, int32 count);
	int64 getCycleLatenessMaxNs() const { return maxLatenessNs.load(); }
	// Lateness of each cycle start on the wall clock, up to a fixed number of cycles since start.
	std::vector<int64> getLatenessRecord() const;

	// The running backends, so tests and tools can raise the hardware's notifications.
	static VirtualBackend* findRunning(const std::string& id);
	// "deviceWasRemoved": the device stops delivering and the component drops it.
	void raiseRemoved();
	// "deviceWasReset" with new channel lists (stopped first; the manager syncs its ports).
	void raiseReset(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

	VirtualInterface::Setup setup;

private:
	void run();
	void fillInputs();
	void captureOutputs();

	ComponentDevice* device = nullptr;
	std::thread thread;
	std::atomic<bool> running{false};
	std::atomic<bool> quit{false};
	std::atomic<int64> maxLatenessNs{0};
	std::vector<int64> lateness; // preallocated at start
	std::atomic<size_t> latenessCount{0};
	int64 frame = 0;
	std::vector<uint32> noiseState;
	std::vector<double> sinePhase;
	// One single-producer single-consumer ring per output.
	struct Ring
	{
		std::vector<float> data;
		std::atomic<uint64> written{0};
		std::atomic<uint64> read{0};
	};
	std::vector<std::unique_ptr<Ring>> rings;
};

} // namespace Morvellan::Vurod
