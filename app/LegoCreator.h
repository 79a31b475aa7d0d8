// The sequencer's context factory: its root context with the factories of the engine adapters and the
// track-loop handler, and the initializer that registers the sequencer's services and starts the global
// component context.
#pragma once

#include "model/sequencer/Components.h"
#include "model/sequencer/RootContext.h"

#include <functional>

namespace Morvellan::Lego::SequencerFactory {

// How the sequencer's services are made; each comes with its own subsystem. A maker answers the service in
// its envelope (interface name, object and the deleter that gives it up); a maker left empty registers
// nothing under its name.
struct ServiceMakers
{
	std::function<Core::AnyData()> processTimers;
	std::function<Core::AnyData()> transportEngine;
	std::function<Core::AnyData()> studio;
	std::function<Core::AnyData()> globalTrackLoopHandler;
	std::function<Core::AnyData()> watchdogs;
	std::function<ITrackLoopHandler*(const TrackLoopHandlerParam&)> trackLoopHandler;
};

class LegoCreator final : public IContextFactory
{
public:
	LegoCreator() = default;
	explicit LegoCreator(ServiceMakers makers);
	IRootContext* create() override;

private:
	std::shared_ptr<const ServiceMakers> makers = std::make_shared<ServiceMakers>();
};

// The sequencer initializer: components, timers, transport, studio, loop handler, watchdogs, then start.
bool initializeSequencer(const ServiceMakers& makers, Core::ComponentRegistry& registry, const Config& configuration);

} // namespace Morvellan::Lego::SequencerFactory
