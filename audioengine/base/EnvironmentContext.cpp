#include "audioengine/base/EnvironmentContext.h"

#include <cstring>

namespace Morvellan::AudioEngine {

namespace Environment {

NoProcessTimers& NoProcessTimers::shared()
{
	static NoProcessTimers timers;
	return timers;
}

namespace {

// The service the source makes for the parameter, when it makes one under the expected product name.
template <class I, class Param, class Null>
std::unique_ptr<I> makeService(Core::IComponentFinder* source)
{
	if (source)
	{
		Param parameter;
		Core::AnyData made = source->create(Core::AnyRef{Param::kComponentName, &parameter});
		if (made.object && made.name && std::strcmp(made.name, I::kComponentName) == 0)
		{
			// Taken over from the envelope: the product is deleted through its interface.
			auto* service = static_cast<I*>(made.object);
			made.object = nullptr;
			return std::unique_ptr<I>(service);
		}
	}
	return std::make_unique<Null>();
}

} // namespace

Context::Context(Core::IComponentFinder* parameterSource)
: host(makeService<IHostController, HostControllerParam, NoHostController>(parameterSource)),
  mixer(makeService<IMixerDevice, MixerDeviceParam, NoMixerDevice>(parameterSource)),
  controlRoom(makeService<IControlRoomDevice, ControlRoomDeviceParam, NoControlRoomDevice>(parameterSource)),
  preferences(makeService<IVSTPreferences, VSTPreferencesParam, NoVSTPreferences>(parameterSource)),
  transportService(makeService<ITransport, TransportParam, NoTransport>(parameterSource))
{
	timers.bind(parameterSource);
}

Context::~Context()
{
	timers.unbind();
	transportService.reset();
	preferences.reset();
	controlRoom.reset();
	mixer.reset();
	host.reset();
}

Time::IProcessTimers& Context::processTimers()
{
	Time::IProcessTimers* followed = timers.get();
	return followed ? *followed : NoProcessTimers::shared();
}

} // namespace Environment

std::unique_ptr<IEnvironment> makeEnvironment(Core::IComponentFinder* parameterSource)
{
	if (parameterSource)
	{
		EnvironmentParam parameter;
		Core::AnyData made = parameterSource->create(Core::AnyRef{EnvironmentParam::kComponentName, &parameter});
		if (made.object)
		{
			auto* environment = static_cast<IEnvironment*>(made.object);
			made.object = nullptr;
			return std::unique_ptr<IEnvironment>(environment);
		}
	}
	return std::make_unique<Environment::Context>(parameterSource);
}

} // namespace Morvellan::AudioEngine
