// ALSA PCM drivers: listed from the sound cards and the configured PCM hints, each device driven by
// a poll-driven callback thread that reads the capture stream, runs the cycle and writes the
// playback stream, recovering from overruns and underruns.
#pragma once

#include "devices/audio/VurodComponent.h"

#include <atomic>
#include <thread>

typedef struct _snd_pcm snd_pcm_t;

namespace Morvellan::Vurod {

class AlsaDriver : public Driver
{
public:
	AlsaDriver(std::string pcmName, std::u16string displayName);

	const std::string& getId() const override { return id; }
	const std::u16string& getName() const override { return name; }
	bool openBackend(std::vector<std::string>& outputs, std::vector<std::string>& inputs,
	                 std::unique_ptr<DriverBackend>& backend, std::string* error) override;

	const std::string& getPcmName() const { return pcm; }
	// Cards from snd_card_next, then the PCMs that snd_device_name_hint lists for playback or capture.
	static void listDrivers(VurodComponent& component);

private:
	std::string pcm;
	std::string id;
	std::u16string name;
};

class AlsaBackend : public DriverBackend
{
public:
	AlsaBackend(snd_pcm_t* capture, snd_pcm_t* playback, unsigned captureChannels, unsigned playbackChannels,
	            double rate, int32 period, bool floatSamples);
	~AlsaBackend() override;

	bool start(ComponentDevice& device, std::string* error) override;
	void stop() override;
	bool isRunning() const override { return running.load(); }
	double getSampleRate() const override { return rate; }
	bool setSampleRate(double value) override { return value == rate; }
	bool isSampleRateSupported(double value) const override { return value == rate; }
	int32 getBlockSize() const override { return period; }
	int64 getXrunCount() const { return xruns.load(); }

private:
	void run();
	bool readCapture();
	bool writePlayback();
	bool recover(snd_pcm_t* pcm, int error);

	snd_pcm_t* capture;
	snd_pcm_t* playback;
	unsigned captureChannels;
	unsigned playbackChannels;
	double rate;
	int32 period;
	bool floatSamples;
	ComponentDevice* device = nullptr;
	std::thread thread;
	std::atomic<bool> running{false};
	std::atomic<bool> quit{false};
	std::atomic<int64> xruns{0};
	int wakeFd = -1;
	std::vector<uint8> captureBuffer;
	std::vector<uint8> playbackBuffer;
};

} // namespace Morvellan::Vurod
