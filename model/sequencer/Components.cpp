#include "model/sequencer/Components.h"

#include "audioengine/base/AtomicComponentRef.h"
#include "model/sequencer/RootContext.h"

namespace Morvellan::Lego {

namespace {

// Read from any thread: the pointer is published with release and loaded with acquire.
Core::AtomicComponentRef<IComponents>& componentsReference()
{
	static Core::AtomicComponentRef<IComponents> reference;
	return reference;
}

} // namespace

namespace Components {

Context::~Context()
{
	watchdogsRef.unbind();
	timersRef.unbind();
	transportRef.unbind();
	studioRef.unbind();
	tempoRecorderRef.unbind();
	loopHandlerRef.unbind();
}

bool Context::start(const Config& configuration)
{
	if (started)
		return true;
	IRootContext* root = getRootContext();
	timersRef.bind(root);
	transportRef.bind(root);
	loopHandlerRef.bind(root);
	studioRef.bind(root);
	watchdogsRef.bind(root);
	tempoRecorderRef.bind(root);
	if (System::IWatchdogs* dogs = watchdogsRef.get())
		dogs->start(configuration.watchdogs);
	started = true;
	Transport::ITGTransport* transport = transportRef.get();
	Time::IProcessTimers* timers = timersRef.get();
	if (transport && timers)
	{
		transport->initialize();
		Time::IRefClock* clock = nullptr;
		if (Time::IRealtimeProcessTimer* realtime = timers->realtimeTimer())
			clock = realtime->getRefClock();
		if (clock)
			clock->addRef();
		transport->setRefClock(clock);
	}
	return true;
}

bool Context::stop()
{
	if (Transport::ITGTransport* transport = transportRef.get())
		transport->uninitialize();
	loopHandlerRef.unbind();
	tempoRecorderRef.unbind();
	studioRef.unbind();
	transportRef.unbind();
	timersRef.unbind();
	if (System::IWatchdogs* dogs = watchdogsRef.get())
		dogs->stop();
	watchdogsRef.unbind();
	started = false;
	return true;
}

} // namespace Components

IComponents* getComponents()
{
	return componentsReference().get();
}

bool hasComponents()
{
	return getComponents() != nullptr;
}

void setComponents(Core::IComponentFinder* registry)
{
	componentsReference().bind(registry);
}

bool stopComponents()
{
	IComponents* components = getComponents();
	if (!components || !components->isStarted())
		return false;
	return components->stop();
}

ITrackLoopHandler* createTrackLoopHandler(const TrackLoopHandlerParam& parameter)
{
	IComponents* components = getComponents();
	IRootContext* root = getRootContext();
	if (!components || !components->isStarted() || !root)
		return nullptr;
	Core::AnyData made =
	    root->create(Core::AnyRef{TrackLoopHandlerParam::kComponentName, const_cast<TrackLoopHandlerParam*>(&parameter)});
	// The caller takes the object over: empty the envelope without giving the object up.
	auto* handler = static_cast<ITrackLoopHandler*>(made.object);
	made.object = nullptr;
	return handler;
}

void registerComponents(Core::IComponentRegistry& registry)
{
	if (!Core::findComponent<IComponents>(registry))
		registry.add(Core::AnyData(IComponents::kComponentName, static_cast<IComponents*>(new Components::Context),
		                           [](void* object) { delete static_cast<IComponents*>(object); }));
	setComponents(&registry);
}

bool startSequencerContext(const Config& configuration)
{
	IRootContext* root = getRootContext();
	if (!root)
		return false;
	return root->initialize(configuration, configuration.environment);
}

} // namespace Morvellan::Lego
