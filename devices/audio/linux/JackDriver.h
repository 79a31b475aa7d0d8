// JACK drivers: listed while a server answers without being started; one JACK port per channel,
// the server's process callback runs the cycle, and a server shutdown reaches the manager as
// "deviceWasRemoved".
#pragma once

#include "devices/audio/VurodComponent.h"

#include <atomic>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace Morvellan::Vurod {

class JackDriver : public Driver
{
public:
	JackDriver(std::string serverName, int32 inputs, int32 outputs);

	const std::string& getId() const override { return id; }
	const std::u16string& getName() const override { return name; }
	bool openBackend(std::vector<std::string>& outputs, std::vector<std::string>& inputs,
	                 std::unique_ptr<DriverBackend>& backend, std::string* error) override;

	// One driver for the server that answers now (the default server, or the one JACK_DEFAULT_SERVER
	// names); nothing when none runs.
	static void listDrivers(VurodComponent& component);

private:
	std::string server;
	std::string id;
	std::u16string name;
	int32 inputCount;
	int32 outputCount;
};

class JackBackend : public DriverBackend
{
public:
	JackBackend(jack_client_t* client, int32 inputs, int32 outputs);
	~JackBackend() override;

	bool start(ComponentDevice& device, std::string* error) override;
	void stop() override;
	bool isRunning() const override { return running.load(); }
	double getSampleRate() const override;
	bool setSampleRate(double rate) override { return rate == getSampleRate(); }
	bool isSampleRateSupported(double rate) const override { return rate == getSampleRate(); }
	int32 getBlockSize() const override;

private:
	static int processCallback(uint32_t frames, void* self);
	static void shutdownCallback(void* self);
	int process(uint32_t frames);

	jack_client_t* client;
	std::vector<jack_port_t*> capturePorts;
	std::vector<jack_port_t*> playbackPorts;
	ComponentDevice* device = nullptr;
	std::atomic<bool> running{false};
	std::atomic<bool> serverGone{false};
};

} // namespace Morvellan::Vurod
