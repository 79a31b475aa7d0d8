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

struct AudioEngineEvent;

// The engine registered in the engine context; the engine core builds on it.
class SequencerEngine : public Engine
{
public:
	// Keeps the configuration it is started with.
	bool initialize(const Config& configuration) override;
	void release() override {}
	// Reads the properties file again and hands the metering block to the metering manager.
	bool reloadProperties() override;

	Model::ListenerList<Core::ITChangeListener<AudioEngineEvent>>& engineListeners() { return listeners; }

private:
	Model::ListenerList<Core::ITChangeListener<AudioEngineEvent>> listeners;
	bool flag = false;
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
