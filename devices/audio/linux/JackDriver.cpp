#include "devices/audio/linux/JackDriver.h"

#include <jack/jack.h>

#include <cstdlib>
#include <cstring>
#include <time.h>

namespace Morvellan::Vurod {

namespace {

constexpr const char8* kClientName = "Orvessa";

int64 nowNs()
{
	timespec now{};
	clock_gettime(CLOCK_MONOTONIC, &now);
	return int64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int32 countPhysical(jack_client_t* client, unsigned long flags)
{
	const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | flags);
	int32 count = 0;
	for (const char** port = ports; port && *port; ++port)
		++count;
	if (ports)
		jack_free(ports);
	return count;
}

jack_client_t* openClient(const std::string& server)
{
	jack_status_t status{};
	int options = JackNoStartServer | (server.empty() ? 0 : JackServerName);
	return server.empty() ? jack_client_open(kClientName, static_cast<jack_options_t>(options), &status)
	                      : jack_client_open(kClientName, static_cast<jack_options_t>(options), &status, server.c_str());
}

void silentErrors(const char*) {}

} // namespace

JackDriver::JackDriver(std::string serverName, int32 inputs, int32 outputs)
: server(std::move(serverName)), id("jack:" + (server.empty() ? std::string("default") : server)),
  name(u"JACK"), inputCount(inputs), outputCount(outputs)
{
}

void JackDriver::listDrivers(VurodComponent& component)
{
	// A missing server is the normal case: JACK's own complaints stay quiet.
	jack_set_error_function(&silentErrors);
	jack_set_info_function(&silentErrors);
	const char8* named = std::getenv("JACK_DEFAULT_SERVER");
	std::string server = named ? named : "";
	jack_client_t* client = openClient(server);
	if (!client)
		return;
	int32 inputs = countPhysical(client, JackPortIsOutput);
	int32 outputs = countPhysical(client, JackPortIsInput);
	jack_client_close(client);
	component.addDriver(std::make_unique<JackDriver>(server, inputs, outputs));
}

bool JackDriver::openBackend(std::vector<std::string>& outputs, std::vector<std::string>& inputs,
                             std::unique_ptr<DriverBackend>& backend, std::string* error)
{
	jack_client_t* client = openClient(server);
	if (!client)
	{
		if (error)
			*error = "The JACK server does not answer.";
		return false;
	}
	inputCount = countPhysical(client, JackPortIsOutput);
	outputCount = countPhysical(client, JackPortIsInput);
	inputs.clear();
	outputs.clear();
	for (int32 i = 1; i <= inputCount; ++i)
		inputs.push_back("In " + std::to_string(i));
	for (int32 i = 1; i <= outputCount; ++i)
		outputs.push_back("Out " + std::to_string(i));
	backend = std::make_unique<JackBackend>(client, inputCount, outputCount);
	return true;
}

JackBackend::JackBackend(jack_client_t* c, int32 inputs, int32 outputs) : client(c)
{
	for (int32 i = 1; i <= inputs; ++i)
		capturePorts.push_back(jack_port_register(client, ("in_" + std::to_string(i)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
		                                          JackPortIsInput, 0));
	for (int32 i = 1; i <= outputs; ++i)
		playbackPorts.push_back(jack_port_register(client, ("out_" + std::to_string(i)).c_str(),
		                                           JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
	jack_set_process_callback(client, &JackBackend::processCallback, this);
	jack_on_shutdown(client, &JackBackend::shutdownCallback, this);
}

JackBackend::~JackBackend()
{
	stop();
	if (client)
		jack_client_close(client);
}

double JackBackend::getSampleRate() const
{
	return client && !serverGone.load() ? jack_get_sample_rate(client) : 0.0;
}

int32 JackBackend::getBlockSize() const
{
	return client && !serverGone.load() ? static_cast<int32>(jack_get_buffer_size(client)) : 256;
}

bool JackBackend::start(ComponentDevice& target, std::string* error)
{
	if (running.load())
		return true;
	device = &target;
	if (serverGone.load() || jack_activate(client) != 0)
	{
		if (error)
			*error = "The JACK client could not be activated.";
		return false;
	}
	running.store(true);
	// Physical capture ports feed our inputs, our outputs feed the physical playback ports.
	const char** sources = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsOutput);
	for (size_t i = 0; sources && sources[i] && i < capturePorts.size(); ++i)
		jack_connect(client, sources[i], jack_port_name(capturePorts[i]));
	if (sources)
		jack_free(sources);
	const char** sinks = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
	for (size_t i = 0; sinks && sinks[i] && i < playbackPorts.size(); ++i)
		jack_connect(client, jack_port_name(playbackPorts[i]), sinks[i]);
	if (sinks)
		jack_free(sinks);
	return true;
}

void JackBackend::stop()
{
	if (!running.load())
		return;
	// Deactivation returns once the process callback can no longer run. After the server has gone
	// the client's thread may still be inside a cycle: closing the client joins it.
	if (!serverGone.load())
		jack_deactivate(client);
	else if (client)
	{
		jack_client_close(client);
		client = nullptr;
	}
	running.store(false);
}

int JackBackend::processCallback(uint32_t frames, void* self)
{
	return static_cast<JackBackend*>(self)->process(frames);
}

int JackBackend::process(uint32_t frames)
{
	if (!device || static_cast<int32>(frames) != device->getFrames())
		return 0;
	const bool wide = device->getSampleSize() == 8;
	for (size_t c = 0; c < capturePorts.size(); ++c)
	{
		auto* in = static_cast<const float*>(jack_port_get_buffer(capturePorts[c], frames));
		void* out = device->inputBuffer(static_cast<int32>(c));
		if (wide)
			for (uint32_t i = 0; i < frames; ++i)
				static_cast<double*>(out)[i] = in[i];
		else
			std::memcpy(out, in, frames * sizeof(float));
	}
	device->runCycle(nowNs());
	for (size_t c = 0; c < playbackPorts.size(); ++c)
	{
		auto* out = static_cast<float*>(jack_port_get_buffer(playbackPorts[c], frames));
		const void* in = device->outputBuffer(static_cast<int32>(c));
		if (wide)
			for (uint32_t i = 0; i < frames; ++i)
				out[i] = static_cast<float>(static_cast<const double*>(in)[i]);
		else
			std::memcpy(out, in, frames * sizeof(float));
	}
	return 0;
}

void JackBackend::shutdownCallback(void* self)
{
	auto* backend = static_cast<JackBackend*>(self);
	backend->serverGone.store(true);
	// Posted to the main queue; the component drops the device there.
	if (ComponentDevice* target = backend->device)
		target->getComponent().postHardwareRemoved(target);
}

} // namespace Morvellan::Vurod
