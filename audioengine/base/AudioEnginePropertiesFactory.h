// Builds the engine's tuning record: the built-in defaults, then "audioengine.properties" over them.
#pragma once

#include "audioengine/base/AudioEngineProperties.h"
#include "audioengine/base/PropertiesFileReader.h"

#include <functional>
#include <memory>

namespace Morvellan::AudioEngine {

class PropertyTable;

class IAudioEnginePropertiesFactory
{
public:
	virtual ~IAudioEnginePropertiesFactory() = default;
	virtual AudioEngineProperties createProperties() const = 0;
};

// What the factory learns from the machine; replaceable for tests.
struct MachineFacts
{
	std::function<CPU::Info()> cpuInfo;
	std::function<const CPU::ITopology*()> topology;
	std::function<bool()> lacksArm64Support;

	// The running machine.
	static MachineFacts current();
};

// Bounds on values a user may write into the file.
inline constexpr uint64_t kMaxWorkers = 1024;

class AudioEnginePropertiesFactory final : public IAudioEnginePropertiesFactory
{
public:
	AudioEnginePropertiesFactory();
	AudioEnginePropertiesFactory(std::unique_ptr<IFileReader> reader, MachineFacts facts);

	// Never fails on the file's content: every problem falls back to a default.
	AudioEngineProperties createProperties() const override;

	// The record for an already parsed table.
	AudioEngineProperties createProperties(const PropertyTable& table) const;

private:
	std::unique_ptr<IFileReader> reader;
	MachineFacts facts;
};

} // namespace Morvellan::AudioEngine
