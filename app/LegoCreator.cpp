#include "app/LegoCreator.h"

#include "app/EngineAdapters.h"

namespace Morvellan::Lego::SequencerFactory {

namespace {

template <class I>
void findOrRegister(Core::ComponentRegistry& registry, const std::function<Core::AnyData()>& make)
{
	if (Core::findComponent<I>(registry) || !make)
		return;
	Core::AnyData made = make();
	if (made.object)
		registry.add(std::move(made));
}

} // namespace

LegoCreator::LegoCreator(ServiceMakers makers) : makers(std::make_shared<const ServiceMakers>(std::move(makers))) {}

IRootContext* LegoCreator::create()
{
	auto* context = new RootContext;
	Core::ComponentRegistry& registry = context->registry();
	using namespace AudioEngine;
	registry.addFactory(HostControllerParam::kComponentName,
	                    ::Morvellan::Components::makeFactory<HostControllerParam, IHostController>(
	                        IHostController::kComponentName, [](const HostControllerParam&) { return new AudioEngine::HostController::Context; }));
	registry.addFactory(MixerDeviceParam::kComponentName,
	                    ::Morvellan::Components::makeFactory<MixerDeviceParam, IMixerDevice>(
	                        IMixerDevice::kComponentName, [](const MixerDeviceParam&) { return new AudioEngine::MixerDevice::Context; }));
	// This program has no control room: its factory makes nothing.
	registry.addFactory(ControlRoomDeviceParam::kComponentName,
	                    ::Morvellan::Components::makeFactory<ControlRoomDeviceParam, IControlRoomDevice>(
	                        IControlRoomDevice::kComponentName,
	                        [](const ControlRoomDeviceParam&) -> IControlRoomDevice* { return nullptr; }));
	registry.addFactory(VSTPreferencesParam::kComponentName,
	                    ::Morvellan::Components::makeFactory<VSTPreferencesParam, IVSTPreferences>(
	                        IVSTPreferences::kComponentName, [](const VSTPreferencesParam&) { return new AudioEngine::VSTPreferences::Context; }));
	registry.addFactory(TransportParam::kComponentName,
	                    ::Morvellan::Components::makeFactory<TransportParam, ITransport>(
	                        ITransport::kComponentName, [](const TransportParam&) { return new AudioEngine::Transport::Context; }));
	std::shared_ptr<const ServiceMakers> shared = makers;
	registry.addFactory(TrackLoopHandlerParam::kComponentName,
	                    ::Morvellan::Components::makeFactory<TrackLoopHandlerParam, ITrackLoopHandler>(
	                        ITrackLoopHandler::kComponentName, [shared](const TrackLoopHandlerParam& parameter) {
		                        return shared->trackLoopHandler ? shared->trackLoopHandler(parameter) : nullptr;
	                        }));
	context->setInitializer([shared](Core::ComponentRegistry& sequencer, const Config& configuration) {
		return initializeSequencer(*shared, sequencer, configuration);
	});
	return context;
}

bool initializeSequencer(const ServiceMakers& makers, Core::ComponentRegistry& registry, const Config& configuration)
{
	registerComponents(registry);
	findOrRegister<Time::IProcessTimers>(registry, makers.processTimers);
	findOrRegister<Transport::ITGTransport>(registry, makers.transportEngine);
	findOrRegister<IStudio>(registry, makers.studio);
	findOrRegister<IGlobalTrackLoopHandler>(registry, makers.globalTrackLoopHandler);
	findOrRegister<System::IWatchdogs>(registry, makers.watchdogs);
	IComponents* components = getComponents();
	return components ? components->start(configuration) : false;
}

} // namespace Morvellan::Lego::SequencerFactory
