// The engine environment made from the application's factories, null services filling the gaps.
#pragma once

#include "audioengine/base/NullServices.h"
#include "foundation/core/ComponentRef.h"

#include <memory>

namespace Morvellan::AudioEngine {

namespace Environment {

class Context final : public IEnvironment
{
public:
	// Each service made by the parameter source (owned), else its null service; the process timers are
	// followed in the parameter source.
	explicit Context(Core::IComponentFinder* parameterSource);
	// Unbinds the timers, then destroys transport, preferences, control room, mixer and host controller.
	~Context() override;

	IHostController& hostController() override { return *host; }
	IMixerDevice& mixerDevice() override { return *mixer; }
	IControlRoomDevice& controlRoomDevice() override { return *controlRoom; }
	IVSTPreferences& vstPreferences() override { return *preferences; }
	ITransport& transport() override { return *transportService; }
	// The shared null timers while none are registered.
	Time::IProcessTimers& processTimers() override;
	bool hasProcessTimers() override { return timers.get() != nullptr; }

private:
	std::unique_ptr<IHostController> host;
	std::unique_ptr<IMixerDevice> mixer;
	std::unique_ptr<IControlRoomDevice> controlRoom;
	std::unique_ptr<IVSTPreferences> preferences;
	std::unique_ptr<ITransport> transportService;
	Core::ComponentRef<Time::IProcessTimers> timers;
};

} // namespace Environment

// The parameter source's own environment when it makes one for "AudioEngine::EnvironmentParam", else an
// Environment::Context; without a source every service is a null service.
std::unique_ptr<IEnvironment> makeEnvironment(Core::IComponentFinder* parameterSource);

} // namespace Morvellan::AudioEngine
