#include "app/EngineAdapters.h"

#include "audioengine/base/EngineContext.h"
#include "mixer/device/VSTMixerDevice.h"
#include "model/sequencer/Components.h"
#include "ui/application/GPreferenceManager.h"
#include "ui/widgets/UController.h"

namespace Morvellan::AudioEngine {

namespace {

constexpr int32_t kFirstExportChannelId = 55555;
constexpr int32_t kDeferredUpdate = 4;
constexpr int32_t kBusType10 = 1024;
constexpr int32_t kBusType11 = 2048;
constexpr int32_t kKindsWithInstrumentSlots = 40;

Core::AnyRef asChannel(VSTChannel* channel)
{
	return channel ? Core::AnyRef{"VSTChannel", channel} : Core::AnyRef{};
}

Core::AnyRef asBus(VstOpBus* bus)
{
	return bus ? Core::AnyRef{"AudioEngine::VstOpBus", bus} : Core::AnyRef{};
}

Core::AnyRef asUnit(VstProcessUnit* unit)
{
	return unit ? Core::AnyRef{"AudioEngine::VstProcessUnit", unit} : Core::AnyRef{};
}

// Visits the process units of the channels in order; false as soon as the visitor says so.
bool visitUnits(VSTMixerDevice& device, const std::vector<VSTChannel*>& channels, const ChannelVisitor& visitor)
{
	for (VSTChannel* channel : channels)
		if (VstProcessUnit* unit = channel ? device.channelUnit(channel) : nullptr)
			if (!visitor(asUnit(unit)))
				return false;
	return true;
}

Core::AnyRef busOfType(int32_t mask, int32_t index)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (!device)
		return {};
	VstOpBus* bus = device->busOfType(mask, index);
	return bus ? asBus(device->findBusByTag(device->busTag(bus))) : Core::AnyRef{};
}

::Morvellan::Transport::ITGTransport* transportEngine()
{
	Lego::IComponents* components = Lego::getComponents();
	return components ? components->transportEngine() : nullptr;
}

} // namespace

namespace MixerDevice {

bool Context::hasMixerDevice()
{
	return VSTMixerDevice::instance() != nullptr;
}

bool Context::isCpuOverloadShown()
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	return device && device->cpuOverloadHold > 0;
}

void Context::resetCpuOverload()
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (!device)
		return;
	if (IMeteringManager* manager = getMeteringManager())
		manager->reset();
	device->cpuOverloadHold = 0;
	device->overloadIndicator = 0;
}

void Context::requestGraphUpdate()
{
	if (VSTMixerDevice* device = VSTMixerDevice::instance())
		++device->updateRequests;
}

void Context::reapplyPreRecordTimes()
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (!device)
		return;
	for (int32_t index = 0; index < device->getAudioChannelCount(); ++index)
		if (VSTChannel* channel = device->getAudioChannel(index))
			device->reapplyPreRecordTime(channel);
}

void Context::notifyMixerChanged(bool changed)
{
	if (VSTMixerDevice* device = VSTMixerDevice::instance())
		device->notifyMixerChanged(changed);
}

void Context::setDeferredUpdate(bool deferred)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (!device)
		return;
	if (deferred)
		device->flags |= kDeferredUpdate;
	else
		device->flags &= ~kDeferredUpdate;
}

void Context::setProgressText(const char16_t* text)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (device && device->hasProgressDialog())
		device->setProgressText(text);
}

void Context::resetProgress()
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (device && device->hasProgressDialog())
		device->setProgress(0.0);
}

void Context::removeExternalDevices(bool instruments)
{
	if (VSTMixerDevice* device = VSTMixerDevice::instance())
		device->sendMessage(instruments ? "Remove ExternalSynth" : "Remove ExternalFX");
}

int32_t Context::addClient(void* client)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	return device ? device->addClient(client) : 1;
}

int32_t Context::removeClient(void* client)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	return device ? device->removeClient(client) : 1;
}

Core::AnyRef Context::createExportChannel(const char16_t* name)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (!device)
		return {};
	return asChannel(device->createExportChannel(name, kFirstExportChannelId + device->exportChannelCount()));
}

void Context::removeExportChannels()
{
	if (VSTMixerDevice* device = VSTMixerDevice::instance())
		device->releaseExportChannels();
}

void Context::addBus(void* bus)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (device && bus)
		device->addBus(static_cast<VstOpBus*>(bus));
}

void Context::removeBus(void* bus)
{
	if (VSTMixerDevice* device = VSTMixerDevice::instance())
		device->removeBus(static_cast<VstOpBus*>(bus));
}

Core::AnyRef Context::findBusByTag(int32_t tag)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	return device ? asBus(device->findBusByTag(tag)) : Core::AnyRef{};
}

int32_t Context::countBusesOfType11()
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	return device ? device->countBusesOfType(kBusType11) : 0;
}

Core::AnyRef Context::busOfType11(int32_t index)
{
	return busOfType(kBusType11, index);
}

int32_t Context::countBusesOfType10()
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	return device ? device->countBusesOfType(kBusType10) : 0;
}

Core::AnyRef Context::busOfType10(int32_t index)
{
	return busOfType(kBusType10, index);
}

int32_t Context::audioChannelCount()
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	return device ? device->getAudioChannelCount() : 0;
}

Core::AnyRef Context::audioChannelBus(int32_t index)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	VSTChannel* channel = device ? device->getAudioChannel(index) : nullptr;
	return channel ? asBus(device->channelBus(channel)) : Core::AnyRef{};
}

Core::AnyRef Context::audioChannelUnit(int32_t index)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	VSTChannel* channel = device ? device->getAudioChannel(index) : nullptr;
	return channel ? asUnit(device->channelUnit(channel)) : Core::AnyRef{};
}

bool Context::visitAllChannels(const ChannelVisitor& visitor)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (!device)
		return false;
	std::vector<VSTChannel*> channels;
	for (int32_t index = 0; index < device->channelCount(); ++index)
		channels.push_back(device->getChannel(index));
	return visitUnits(*device, channels, visitor);
}

bool Context::visitChannelsOfKinds(const ChannelVisitor& visitor)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (!device)
		return false;
	std::vector<VSTChannel*> channels;
	device->channelsOfKinds([&channels](VSTChannel* channel) { channels.push_back(channel); }, kKindsWithInstrumentSlots);
	return visitUnits(*device, channels, visitor);
}

bool Context::visitSecondChannelList(const ChannelVisitor& visitor)
{
	VSTMixerDevice* device = VSTMixerDevice::instance();
	if (!device)
		return false;
	std::vector<VSTChannel*> channels;
	device->secondChannelList([&channels](VSTChannel* channel) { channels.push_back(channel); });
	return visitUnits(*device, channels, visitor);
}

} // namespace MixerDevice

namespace HostController {

bool Context::hasHostController()
{
	return UController::instance() != nullptr;
}

bool Context::idle(int32_t mode)
{
	UController* controller = UController::instance();
	return controller ? controller->doIdle(mode) : false;
}

bool Context::pollMouseButtons(int32_t)
{
	UController* controller = UController::instance();
	return controller ? controller->pollMouseButtons() : false;
}

} // namespace HostController

namespace VSTPreferences {

bool Context::hasPreferences()
{
	return GPreferenceManager::instance() != nullptr;
}

bool Context::addSuspendWhenSilence(bool* flag)
{
	GPreferenceManager* manager = GPreferenceManager::instance();
	if (!manager)
		return false;
	manager->addBoolPreference("Suspend VST 3 plug-in processing when no audio signals are received", flag, "VST",
	                           "SuspendWhenSilenceFlags", "VST/Plug-ins");
	return true;
}

} // namespace VSTPreferences

namespace Transport {

bool Context::hasTransport()
{
	return transportEngine() != nullptr;
}

bool Context::updateLookahead()
{
	auto* engine = transportEngine();
	return engine ? engine->updateLookahead() : false;
}

int32_t Context::getTransportFlag()
{
	auto* engine = transportEngine();
	return engine ? engine->getFlag() : 0;
}

void Context::setTransportFlag(int32_t value)
{
	if (auto* engine = transportEngine())
		engine->setFlag(static_cast<uint8_t>(value));
}

void Context::waitForCommands()
{
	if (auto* engine = transportEngine())
		engine->waitForCommands();
}

double Context::cycleStart()
{
	auto* engine = transportEngine();
	return engine ? engine->cycleStart() : 0.0;
}

bool Context::isCycleActive()
{
	auto* engine = transportEngine();
	return engine && engine->isCycleOn() && engine->transportState() != 1;
}

double Context::cycleEnd()
{
	auto* engine = transportEngine();
	return engine ? engine->cycleEnd() : 0.0;
}

double Context::frameRate()
{
	auto* engine = transportEngine();
	return engine ? engine->frameRate() : 0.0;
}

bool Context::isChangeBlocked()
{
	auto* engine = transportEngine();
	return engine ? engine->isChangeBlocked() : false;
}

const TransportPosition* Context::positionRecordB()
{
	auto* engine = transportEngine();
	return engine ? engine->positionB() : nullptr;
}

const TransportPosition* Context::positionRecordA()
{
	auto* engine = transportEngine();
	return engine ? engine->positionA() : nullptr;
}

bool Context::isRunning()
{
	auto* engine = transportEngine();
	return engine && engine->runState() == 3;
}

void Context::advanceTo(double seconds)
{
	if (auto* engine = transportEngine())
		engine->advanceTo(seconds);
}

bool Context::resyncPosition()
{
	auto* engine = transportEngine();
	return engine ? engine->resyncPosition() : false;
}

void Context::setCycleActive(bool active)
{
	if (auto* engine = transportEngine())
		engine->setCycleOn(active);
}

bool Context::start()
{
	auto* engine = transportEngine();
	return engine ? engine->start() : false;
}

bool Context::stop()
{
	auto* engine = transportEngine();
	return engine ? engine->stop() : false;
}

} // namespace Transport

} // namespace Morvellan::AudioEngine
