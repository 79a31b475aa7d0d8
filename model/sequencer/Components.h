// The global component context of the sequencer: one object through which the program reaches the
// transport engine, the tempo recorder, the studio, the process timers, the freeze watchdogs and the
// global track-loop handler. It follows them in the sequencer's registry and owns none of them.
#pragma once

#include "audioengine/core/IProcessTimers.h"
#include "devices/studio/IStudio.h"
#include "foundation/core/ComponentRef.h"
#include "foundation/thread/IWatchdogs.h"
#include "model/sequencer/LegoConfig.h"
#include "model/tracks/ITrackLoopHandler.h"
#include "model/transport/ITGTransport.h"

namespace Morvellan::Lego {

class IComponents
{
public:
	static constexpr const char* kComponentName = "Lego::IComponents";
	virtual ~IComponents() = default;
	virtual bool start(const Config& configuration) = 0;
	virtual bool isStarted() const = 0;
	virtual bool stop() = 0;
	// Each answers the service registered at this moment, null when there is none.
	virtual ITempoRecorderWithTransport* tempoRecorder() const = 0;
	virtual IGlobalTrackLoopHandler* globalTrackLoopHandler() const = 0;
	virtual IStudio* studio() const = 0;
	virtual Transport::ITGTransport* transportEngine() const = 0;
	virtual Time::IProcessTimers* processTimers() const = 0;
	virtual System::IWatchdogs* watchdogs() const = 0;
};

namespace Components {

class Context final : public IComponents
{
public:
	Context() = default;
	// References unbind in the order watchdogs, timers, transport, studio, tempo recorder, loop handler;
	// the services are not stopped.
	~Context() override;

	// A started context answers true unchanged: the transport engine refuses a second initialisation.
	bool start(const Config& configuration) override;
	bool isStarted() const override { return started; }
	bool stop() override;
	ITempoRecorderWithTransport* tempoRecorder() const override { return tempoRecorderRef.get(); }
	IGlobalTrackLoopHandler* globalTrackLoopHandler() const override { return loopHandlerRef.get(); }
	IStudio* studio() const override { return studioRef.get(); }
	Transport::ITGTransport* transportEngine() const override { return transportRef.get(); }
	Time::IProcessTimers* processTimers() const override { return timersRef.get(); }
	System::IWatchdogs* watchdogs() const override { return watchdogsRef.get(); }

private:
	bool started = false;
	Core::ComponentRef<IGlobalTrackLoopHandler> loopHandlerRef;
	Core::ComponentRef<ITempoRecorderWithTransport> tempoRecorderRef;
	Core::ComponentRef<IStudio> studioRef;
	Core::ComponentRef<Transport::ITGTransport> transportRef;
	Core::ComponentRef<Time::IProcessTimers> timersRef;
	Core::ComponentRef<System::IWatchdogs> watchdogsRef;
};

} // namespace Components

// Any thread: a lock-free load.
IComponents* getComponents();
bool hasComponents();
// Follows "Lego::IComponents" in the registry (null unbinds).
void setComponents(Core::IComponentFinder* registry);
// stop of a started context; false otherwise.
bool stopComponents();
// The track-loop handler made by the sequencer's factory for the record; the caller owns it. Null while
// the context is missing or not started.
ITrackLoopHandler* createTrackLoopHandler(const TrackLoopHandlerParam& parameter);
// Registers a Components::Context unless one is there, then follows it.
void registerComponents(Core::IComponentRegistry& registry);
// Initialises the sequencer's root context with the configuration and its environment.
bool startSequencerContext(const Config& configuration);

} // namespace Morvellan::Lego
