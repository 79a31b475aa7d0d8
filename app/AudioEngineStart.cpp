#include "app/AudioEngineStart.h"

#include "audioengine/base/AudioEnginePropertiesFactory.h"
#include "audioengine/base/EngineContext.h"
#include "audioengine/base/EnvironmentContext.h"
#include "foundation/core/AppContext.h"
#include "model/sequencer/RootContext.h"

namespace Morvellan {

bool startAudioEngine(const AudioEngine::IAudioEnginePropertiesFactory* properties, FDefaultPool* settingsPool)
{
	Core::IAppRootContext& application = Core::getAppContext();
	AudioEngine::Config configuration;
	configuration.mode = 2;
	if (properties)
		configuration.properties = properties->createProperties();
	else
		configuration.properties = AudioEngine::AudioEnginePropertiesFactory().createProperties();
	configuration.settings = AudioEngine::loadAudioSystemSettings(settingsPool);
	configuration.environment = AudioEngine::makeEnvironment(Lego::getRootContext());
	return AudioEngine::startEngineContext(application, configuration);
}

} // namespace Morvellan
