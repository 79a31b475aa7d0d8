// The application's root context and its accessor.
#include "foundation/core/AppContext.h"

#include "foundation/base/objects/FUnknown.h"
#include "foundation/core/DefaultProvider.h"

namespace Morvellan::Core {

namespace {

void releaseConfiguration(void* object)
{
	static_cast<FUnknown*>(object)->release();
}

// Disposes of the context it made; stops being the installed provider before it goes.
class DefaultAppContextProvider final : public ITProvider<IAppRootContext>, ProviderFactory
{
public:
	~DefaultAppContextProvider() override
	{
		if (appContextProvider == this)
			appContextProvider = nullptr;
		disposeContext();
	}

	IAppRootContext* get() override
	{
		if (!context)
			context = new AppContext;
		return context;
	}

	bool set(IAppRootContext*) override { return true; }

	void disposeContext()
	{
		if (AppContext* held = std::exchange(context, nullptr))
			held->dispose();
	}

private:
	AppContext* context = nullptr;
};

} // namespace

ITProvider<IAppRootContext>* appContextProvider = nullptr;

AppConfig::AppConfig(FUnknown* configuration) : AnyData("FUnknown", configuration, &releaseConfiguration) {}

AppContext::AppContext() : context(new Context) {}

AppContext::~AppContext()
{
	context->terminate();
	delete context;
}

AnyRef AppContext::find(std::string_view name) const { return context->find(name); }
AnyRef AppContext::addListener(std::string_view name, const ComponentListener& listener)
{
	return context->addListener(name, listener);
}
const ComponentFactory* AppContext::findFactory(std::string_view name) const { return context->findFactory(name); }
void AppContext::removeListener(std::string_view name, void* owner) { context->removeListener(name, owner); }
AnyData AppContext::create(const AnyRef& parameter) const { return context->create(parameter); }
ComponentRegistry& AppContext::registry() { return context->registry(); }
const ComponentRegistry& AppContext::registry() const { return context->registry(); }
bool AppContext::terminate() { return context->terminate(); }
void AppContext::dispose() { delete this; }
bool AppContext::initialize(const AppConfig& configuration, INoEnvironment* environment)
{
	return context->initialize(configuration, environment);
}
INoEnvironment* AppContext::getEnvironment() const { return context->getEnvironment(); }
bool AppContext::isInitialized() const { return context->isInitialized(); }
void AppContext::setInitializer(Context::Initializer function) { context->setInitializer(std::move(function)); }
void AppContext::setTerminator(Context::Terminator function) { context->setTerminator(std::move(function)); }

IAppRootContext& getAppContext()
{
	if (ITProvider<IAppRootContext>* provider = appContextProvider)
		return *provider->get();
	static DefaultAppContextProvider defaultProvider;
	defaultProvider.disposeContext();
	appContextProvider = &defaultProvider;
	return *defaultProvider.get();
}

} // namespace Morvellan::Core
