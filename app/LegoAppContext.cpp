#include "app/LegoAppContext.h"

#include "app/LegoAppConfig.h"
#include "audioengine/base/EngineContext.h"
#include "foundation/core/DefaultProvider.h"
#include "foundation/core/EventQueueProvider.h"
#include "foundation/messaging/EventQueueInstallation.h"
#include "foundation/messaging/NotificationFlush.h"
#include "model/sequencer/Components.h"

namespace Morvellan {

namespace {

class NoUserInterfaceServices final : public IUserInterfaceServices
{
public:
	void setUpReduced(Core::IComponentRegistry&) override {}
	void tearDownReduced(Core::IComponentRegistry&) override {}
	void registerApplication(Core::IComponentRegistry&, const Core::AppConfig&) override {}
	void tearDownApplication() override {}
	void releasePlatform() override {}
};

IUserInterfaceServices* userInterface = nullptr;
int32 appLevel = 0;

IUserInterfaceServices& ui()
{
	static NoUserInterfaceServices none;
	return userInterface ? *userInterface : none;
}

LegoAppConfig* findLegoAppConfig(const Core::AppConfig& configuration)
{
	FObject* object = FObject::objectFromUnknown(configuration.configuration());
	return object && object->isTypeOf("LegoAppConfig", true) ? static_cast<LegoAppConfig*>(object) : nullptr;
}

// Made on first use; its destructor disposes of the context at exit.
class LegoAppContextProvider final : public Core::ITProvider<Core::IAppRootContext>
{
public:
	~LegoAppContextProvider() override
	{
		if (Core::appContextProvider == this)
			Core::appContextProvider = nullptr;
		dispose();
	}
	Core::IAppRootContext* get() override
	{
		if (!context)
			context = new LegoAppContext::Impl;
		return context;
	}
	bool set(Core::IAppRootContext*) override { return true; }
	void dispose()
	{
		if (LegoAppContext::Impl* held = std::exchange(context, nullptr))
			held->dispose();
	}

private:
	LegoAppContext::Impl* context = nullptr;
};

} // namespace

void setUserInterfaceServices(IUserInterfaceServices* services)
{
	userInterface = services;
}

int32_t getAppLevel()
{
	return appLevel;
}

namespace LegoAppContext {

Impl::Impl()
{
	setInitializer(&LegoAppContext::initialize);
	setTerminator(&LegoAppContext::terminate);
}

bool initialize(Core::ComponentRegistry& registry, const Core::AppConfig& configuration)
{
	LegoAppConfig* config = findLegoAppConfig(configuration);
	appLevel = config ? config->level : 0;
	if (appLevel < 2)
	{
		ui().setUpReduced(registry);
		// Without a main loop of its own the queue runs jobs on their caller.
		getJobQueue()->setWakeUpHook(Model::getNoQueueWorker());
		if (!Core::findComponent<Model::IEventQueue>(registry))
			registry.add(Core::AnyData(kEventQueueName, static_cast<Model::IEventQueue*>(new Threading::EventQueue),
			                           [](void* object) { delete static_cast<Model::IEventQueue*>(object); }));
	}
	else
	{
		ui().registerApplication(registry, configuration);
	}
	AudioEngine::registerEngineContext(registry);
	Lego::registerRootContext(registry, config ? config->contextFactory.get() : nullptr);
	return true;
}

bool terminate(Core::ComponentRegistry& registry)
{
	ui().releasePlatform();
	Lego::stopComponents();
	Lego::terminateRootContext();
	AudioEngine::unregisterEngineContext(registry);
	if (appLevel < 2)
	{
		registry.remove(kEventQueueName);
		ui().tearDownReduced(registry);
	}
	else
	{
		ui().tearDownApplication();
	}
	registry.clear();
	appLevel = 0;
	return true;
}

} // namespace LegoAppContext

Core::IAppRootContext& installAppContext()
{
	if (Core::appContextProvider)
		return *Core::appContextProvider->get();
	static LegoAppContextProvider provider;
	provider.dispose();
	Core::appContextProvider = &provider;
	return *provider.get();
}

UAppInfo::UAppInfo(int32 level, std::unique_ptr<Lego::IContextFactory> factory)
: configuration(new LegoAppConfig(level, std::move(factory)))
{
}

UAppInfo::UAppInfo(const UAppInfo& other, int32 level, std::unique_ptr<Lego::IContextFactory> factory)
: kind(other.kind), productName(other.productName), versionText(other.versionText), buildText(other.buildText),
  fullName(other.fullName), flags(other.flags), configuration(new LegoAppConfig(level, std::move(factory)))
{
}

UAppInfo::~UAppInfo()
{
	if (configuration)
		configuration->release();
}

} // namespace Morvellan
