// The engine's configuration and the engine base object: what the engine core, the operators and the user
// interface read about the running engine.
#pragma once

#include "audioengine/base/AudioEngineProperties.h"
#include "audioengine/base/AudioSystemSettings.h"
#include "audioengine/base/EngineEnvironment.h"

#include <array>
#include <memory>
#include <utility>

namespace Morvellan::AudioEngine {

struct Config
{
	Config() = default;
	// A copy carries mode, properties and settings; the environment stays with the original.
	Config(const Config& other) : mode(other.mode), properties(other.properties), settings(other.settings) {}
	Config& operator=(const Config& other)
	{
		mode = other.mode;
		properties = other.properties;
		settings = other.settings;
		return *this;
	}
	Config(Config&&) = default;
	Config& operator=(Config&&) = default;

	int32_t mode = 3;
	AudioEngineProperties properties;
	AudioSystemSettings settings;
	std::unique_ptr<IEnvironment> environment;
};

struct MultiprocessingState
{
	MultiprocessingSettings requested;
	MultiprocessingSettings applied{false, false, 1, 1};
};

// Written by the engine core; the first byte set means offline processing.
using EngineStatus = std::array<uint8_t, 16>;

class IEngine
{
public:
	static constexpr const char* kComponentName = "AudioEngine::IEngine";
	virtual ~IEngine() = default;

	// Called by the engine context's start with the configuration.
	virtual bool initialize(const Config& configuration) = 0;
	// Called when the engine context is unregistered; the engine core hands back what it holds.
	virtual void release() = 0;
	// Suspends the engine, reloads the properties into the configuration, applies them and resumes.
	virtual bool reloadProperties() = 0;

	virtual void setOpaque(void* pointer) = 0;
	virtual void setAudioSystemSettings(const AudioSystemSettings& settings) = 0;
	virtual void* getOpaque() const = 0;
	virtual const Config& getConfig() const = 0;
	virtual const EngineStatus& getStatus() const = 0;
	virtual MultiprocessingState getMultiprocessingState() const = 0;
	virtual void setMultiprocessingState(const MultiprocessingState& state) = 0;
	// (rate, reciprocal)
	virtual std::pair<double, double> getSampleRate() const = 0;
	virtual std::pair<double, double> setSampleRate(double rate) = 0;
	virtual void setVolumeAutomationPrecision(int32_t precision) = 0;
	// 1 none, 2 precise; any other kind is stored and then refused with a text exception.
	virtual void setVolumeAutomationInterpolation(int32_t kind) = 0;
};

// The base of the engine core's engine: holds the configuration and the engine-wide values.
class Engine : public IEngine
{
public:
	void setOpaque(void* pointer) override { opaque = pointer; }
	void setAudioSystemSettings(const AudioSystemSettings& settings) override { config.settings = settings; }
	void* getOpaque() const override { return opaque; }
	const Config& getConfig() const override { return config; }
	const EngineStatus& getStatus() const override { return status; }
	MultiprocessingState getMultiprocessingState() const override { return multiprocessing; }
	void setMultiprocessingState(const MultiprocessingState& state) override { multiprocessing = state; }
	std::pair<double, double> getSampleRate() const override { return sampleRate; }
	std::pair<double, double> setSampleRate(double rate) override;
	void setVolumeAutomationPrecision(int32_t precision) override { config.settings.volumeAutomationPrecision = precision; }
	void setVolumeAutomationInterpolation(int32_t kind) override;

protected:
	void* opaque = nullptr;
	Config config;
	MultiprocessingState multiprocessing;
	EngineStatus status{};
	std::pair<double, double> sampleRate{44100.0, 1.0 / 44100.0};
};

} // namespace Morvellan::AudioEngine
