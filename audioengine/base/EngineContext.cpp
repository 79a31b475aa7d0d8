#include "audioengine/base/EngineContext.h"

#include "audioengine/base/AtomicComponentRef.h"
#include "audioengine/base/AudioEnginePropertiesFactory.h"
#include "audioengine/base/MeteringManager.h"
#include "audioengine/base/NullServices.h"

#include <cstring>
#include <stdexcept>

namespace Morvellan::AudioEngine {

namespace {

struct EngineContextRecord
{
	// Listeners go in the order interpolation strategy, tracer provider, power scheme, metering manager, engine.
	~EngineContextRecord()
	{
		interpolationStrategy.unbind();
		tracerProvider.unbind();
		powerScheme.unbind();
		meteringManager.unbind();
		engine.unbind();
	}

	Core::AtomicComponentRef<IEngine> engine;
	Core::AtomicComponentRef<IMeteringManager> meteringManager;
	Core::AtomicComponentRef<IPowerScheme> powerScheme;
	Core::AtomicComponentRef<ITracerProvider> tracerProvider;
	Core::AtomicComponentRef<IInterpolationStrategy> interpolationStrategy;
};

struct EngineState
{
	~EngineState()
	{
		engineContext.unbind();
		delete record.exchange(nullptr);
	}
	Core::AtomicComponentRef<IContext> engineContext;
	std::atomic<EngineContextRecord*> record{nullptr};
};

EngineState& state()
{
	static EngineState engineState;
	return engineState;
}

EngineContextRecord* record()
{
	return state().record.load(std::memory_order_acquire);
}

NoOpTracer& noOpTracer()
{
	static NoOpTracer tracer;
	return tracer;
}

IEnvironment* environment()
{
	IContext* context = state().engineContext.get();
	return context ? context->getEnvironment() : nullptr;
}

const char* const kIllegalInterpolation = "Illegal configuration: no implementation for chosen InterpolationStrategy";

} // namespace

namespace Component {

IContext* EngineContextFactory::create()
{
	auto* context = new RootContext;
	context->setInitializer(&initializeEngine);
	context->setTerminator([](Core::ComponentRegistry& registry) {
		registry.clear();
		return true;
	});
	return context;
}

bool initializeEngine(Core::ComponentRegistry& registry, const Config&)
{
	if (!Core::findComponent<IEngine>(registry))
		registry.add(Core::AnyData(IEngine::kComponentName, static_cast<IEngine*>(new SequencerEngine),
		                           [](void* object) { delete static_cast<IEngine*>(object); }));
	Core::findOrRegister<IMeteringManager>(registry, [] { return new MeteringManager; });
	Core::findOrRegister<IPowerScheme>(registry, [] { return new PowerScheme; });
	Core::findOrRegister<ITracerProvider>(registry, [] { return new TracerProvider; });
	return true;
}

} // namespace Component

bool SequencerEngine::initialize(const Config& configuration)
{
	config = configuration;
	return true;
}

bool SequencerEngine::reloadProperties()
{
	config.properties = AudioEnginePropertiesFactory().createProperties();
	if (IMeteringManager* manager = getMeteringManager())
		manager->configure(config.properties.metering);
	return true;
}

bool SequencerEngine::setup(const Config& proposed)
{
	if (config.mode != 3)
		return false;
	Config accepted = proposed;
	const int32_t logical = accepted.properties.cpuInfo.logicalProcessors.at(-1);
	const int32_t physical = accepted.properties.cpuInfo.physicalProcessors.at(-1);
	if (logical == 0 || physical == 0)
		return false;
	if (logical < 2)
		accepted.settings.multiprocessing.multiProcessing = false;
	if (accepted.mode == 1)
		accepted.settings.sampleBytes = 8;
	if (accepted.settings.powerScheme != config.settings.powerScheme)
		config.settings.powerScheme = setPowerRequest(accepted.settings.powerScheme);
	accepted.settings.powerScheme = config.settings.powerScheme;
	installInterpolationStrategy(accepted.settings.volumeAutomationInterpolation);
	config.mode = accepted.mode;
	config.properties = std::move(accepted.properties);
	config.settings = accepted.settings;
	return true;
}

IPowerScheme* SequencerEngine::powerScheme() const
{
	return powerSchemeOverride ? powerSchemeOverride : getPowerScheme();
}

bool SequencerEngine::setPowerRequest(bool on)
{
	bool& held = config.settings.powerScheme;
	if (on == held)
		return held;
	// The scheme answers 0 when it granted the request; without one nothing changes.
	if (IPowerScheme* scheme = powerScheme(); scheme && scheme->apply(3, on) == 0)
		held = on;
	return held;
}

void SequencerEngine::releasePowerRequest()
{
	if (config.settings.powerScheme)
		setPowerRequest(false);
}

void SequencerEngine::notifyListeners(const MultiprocessingSettings&)
{
	const AudioEngineEvent event{1};
	listeners.notifyEach([&](Listener* listener) { listener->changed(event); });
}

void SequencerEngine::clearEmergencyStop()
{
	bool stopped = true;
	emergencyStopped.compare_exchange_strong(stopped, false, std::memory_order_acq_rel);
}

std::pair<double, double> Engine::setSampleRate(double rate)
{
	sampleRate = {rate, rate > 0.0 ? 1.0 / rate : 0.0};
	return sampleRate;
}

void Engine::setVolumeAutomationInterpolation(int32_t kind)
{
	config.settings.volumeAutomationInterpolation = kind;
	installInterpolationStrategy(kind);
}

IEngine* getEngine()
{
	EngineContextRecord* current = record();
	return current ? current->engine.get() : nullptr;
}

IMeteringManager* getMeteringManager()
{
	EngineContextRecord* current = record();
	return current ? current->meteringManager.get() : nullptr;
}

IPowerScheme* getPowerScheme()
{
	EngineContextRecord* current = record();
	return current ? current->powerScheme.get() : nullptr;
}

IInterpolationStrategy* getInterpolationStrategy()
{
	EngineContextRecord* current = record();
	return current ? current->interpolationStrategy.get() : nullptr;
}

bool hasEngineContext()
{
	return record() != nullptr;
}

Tracing::ITracer& getTracer(bool wanted)
{
	EngineContextRecord* current = wanted ? record() : nullptr;
	ITracerProvider* provider = current ? current->tracerProvider.get() : nullptr;
	if (!provider)
		return noOpTracer();
	uint64_t context = 0;
	return provider->getTracer(context);
}

// Without an engine root context the null services answer, so a late caller cannot crash.
IHostController& getHostController()
{
	static Environment::NoHostController none;
	IEnvironment* current = environment();
	return current ? current->hostController() : none;
}

IMixerDevice& getMixerDevice()
{
	static Environment::NoMixerDevice none;
	IEnvironment* current = environment();
	return current ? current->mixerDevice() : none;
}

IControlRoomDevice& getControlRoomDevice()
{
	static Environment::NoControlRoomDevice none;
	IEnvironment* current = environment();
	return current ? current->controlRoomDevice() : none;
}

IVSTPreferences& getVSTPreferences()
{
	static Environment::NoVSTPreferences none;
	IEnvironment* current = environment();
	return current ? current->vstPreferences() : none;
}

ITransport& getTransport()
{
	static Environment::NoTransport none;
	IEnvironment* current = environment();
	return current ? current->transport() : none;
}

Time::IProcessTimers& getProcessTimers()
{
	IEnvironment* current = environment();
	return current ? current->processTimers() : Environment::NoProcessTimers::shared();
}

bool hasProcessTimers()
{
	IEnvironment* current = environment();
	return current ? current->hasProcessTimers() : false;
}

bool registerEngineContext(Core::IComponentRegistry& registry)
{
	Component::EngineContextFactory factory;
	IContext* context = factory.create();
	registry.add(Core::AnyData(IContext::kComponentName, context,
	                           [](void* object) { static_cast<IContext*>(object)->dispose(); }));
	return true;
}

bool unregisterEngineContext(Core::IComponentRegistry& registry)
{
	EngineContextRecord* current = record();
	if (!current)
		return true;
	if (IEngine* engine = current->engine.get())
		engine->release();
	registry.remove(IContext::kComponentName);
	if (state().engineContext.get())
		return false;
	delete state().record.exchange(nullptr, std::memory_order_acq_rel);
	return true;
}

bool startEngineContext(Core::IComponentFinder& context, Config& configuration)
{
	EngineState& engineState = state();
	engineState.engineContext.bind(&context);
	IContext* root = engineState.engineContext.get();
	if (!root)
		return false;
	const bool result = root->initialize(configuration, configuration.environment.release());

	auto* fresh = new EngineContextRecord;
	delete engineState.record.exchange(fresh, std::memory_order_acq_rel);
	fresh->engine.bind(root);
	fresh->meteringManager.bind(root);
	fresh->powerScheme.bind(root);
	fresh->tracerProvider.bind(root);
	fresh->interpolationStrategy.bind(root);

	if (IEngine* engine = fresh->engine.get())
		engine->initialize(Config(configuration));
	if (IMeteringManager* manager = fresh->meteringManager.get())
		manager->configure(configuration.properties.metering);
	if (ITracerProvider* provider = fresh->tracerProvider.get())
		provider->initialize(configuration.properties.tracingType);
	return result;
}

void installInterpolationStrategy(int32_t kind)
{
	if (kind != 1 && kind != 2)
		throw kIllegalInterpolation;
	IContext* root = state().engineContext.get();
	if (!root)
		return;
	IInterpolationStrategy* strategy = nullptr;
	if (kind == 1)
		strategy = new NoInterpolation;
	else
		strategy = new PreciseInterpolation;
	root->registry().add(Core::AnyData(Core::ComponentName<IInterpolationStrategy>::value, strategy,
	                                   [](void* object) { delete static_cast<IInterpolationStrategy*>(object); }));
}

} // namespace Morvellan::AudioEngine
