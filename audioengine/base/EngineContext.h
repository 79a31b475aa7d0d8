// The engine's root context and the process-wide record through which engine code reaches the engine,
// metering manager, power scheme, tracer and interpolation strategy without a lookup by name.
#pragma once

#include "audioengine/base/ChangeListener.h"
#include "audioengine/base/Engine.h"
#include "audioengine/base/EngineServices.h"
#include "audioengine/base/MeteringManagerInterface.h"
#include "audioengine/kernels/PreciseInterpolation.h"
#include "foundation/core/ComponentRef.h"
#include "foundation/core/ListenerList.h"
#include "foundation/core/RootContext.h"

#include <atomic>

namespace Morvellan::Core {
template <>
struct ComponentName<AudioEngine::IInterpolationStrategy>
{
	static constexpr const char* value = "AudioEngine::IInterpolationStrategy";
};
} // namespace Morvellan::Core

namespace Morvellan::AudioEngine {

class IContext : public Core::IRootContext<Config, IEnvironment>
{
public:
	static constexpr const char* kComponentName = "AudioEngine::IContext";
};

class IContextFactory
{
public:
	virtual IContext* create() = 0;
	virtual ~IContextFactory() = default;
};

namespace Component {

class RootContext final : public Core::RootContext<IContext>
{
};

// Makes the engine's root context with the engine initializer and a terminator that clears the registry.
class EngineContextFactory final : public IContextFactory
{
public:
	IContext* create() override;
};

// Registers engine, metering manager, power scheme and (when none is there) the default tracer provider.
bool initializeEngine(Core::ComponentRegistry& registry, const Config& configuration);

} // namespace Component

// What engine listeners hear; 1: new processing settings were handed to the engine.
struct AudioEngineEvent
{
	int32_t value = 0;
};

// The engine registered in the engine context; the engine core builds on it.
class SequencerEngine : public Engine
{
public:
	using Listener = Core::ITChangeListener<AudioEngineEvent>;

	// The power scheme asked for the performance request; null: the engine context's.
	explicit SequencerEngine(IPowerScheme* powerScheme = nullptr) : powerSchemeOverride(powerScheme) {}

	// Keeps the configuration it is started with.
	bool initialize(const Config& configuration) override;
	void release() override {}
	// Reads the properties file again and hands the metering block to the metering manager.
	bool reloadProperties() override;

	// Accepts the first setup only. Throws std::out_of_range when the processor tables lack the -1 entry.
	bool setup(const Config& setup);
	// The state the power scheme granted.
	bool setPowerRequest(bool on);
	void releasePowerRequest();
	bool addListener(Listener* listener) { return listeners.add(listener); }
	bool removeListener(Listener* listener) { return listeners.remove(listener); }
	// Every listener hears event 1.
	void notifyListeners(const MultiprocessingSettings& wanted);
	// Device callback thread.
	void setEmergencyStop() { emergencyStopped.store(true, std::memory_order_release); }
	bool isEmergencyStopped() const { return emergencyStopped.load(std::memory_order_acquire); }
	void clearEmergencyStop();

	Model::ListenerList<Listener>& engineListeners() { return listeners; }

private:
	IPowerScheme* powerScheme() const;

	IPowerScheme* powerSchemeOverride = nullptr;
	Model::ListenerList<Listener> listeners;
	std::atomic<bool> emergencyStopped{false};
};

// Any thread, lock-free; null without a running engine context.
IEngine* getEngine();
IMeteringManager* getMeteringManager();
IPowerScheme* getPowerScheme();
IInterpolationStrategy* getInterpolationStrategy();
bool hasEngineContext();
// The provider's tracer when wanted and present, else the shared no-op tracer.
Tracing::ITracer& getTracer(bool wanted);

// The environment of the engine root context; only while the engine is set up.
IHostController& getHostController();
IMixerDevice& getMixerDevice();
IControlRoomDevice& getControlRoomDevice();
IVSTPreferences& getVSTPreferences();
ITransport& getTransport();
Time::IProcessTimers& getProcessTimers();
bool hasProcessTimers();

// Adds the engine root context under "AudioEngine::IContext"; the registry owns it.
bool registerEngineContext(Core::IComponentRegistry& registry);
// false (record kept) when the context is still followed after its removal.
bool unregisterEngineContext(Core::IComponentRegistry& registry);
// Sets the engine root context up with the configuration, whose environment passes to the context.
bool startEngineContext(Core::IComponentFinder& context, Config& configuration);
// 1 no interpolation, 2 precise; any other kind throws "Illegal configuration: no implementation for
// chosen InterpolationStrategy". Nothing is installed without an engine root context.
void installInterpolationStrategy(int32_t kind);

} // namespace Morvellan::AudioEngine
