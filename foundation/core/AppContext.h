// The application's root context and the process-wide accessor through which every part of the program
// reaches it.
#pragma once

#include "foundation/core/ITProvider.h"
#include "foundation/core/RootContext.h"

namespace Morvellan {
class FUnknown;
}

namespace Morvellan::Core {

// The empty environment of roots that need none; borrowed by the registry.
class INoEnvironment
{
public:
	static constexpr const char* kComponentName = "Core::INoEnvironment";
	static constexpr bool kOwnedByRegistry = false;
	virtual ~INoEnvironment() = default;
};

// The application configuration object handed to the application's initializer; released with the envelope.
class AppConfig : public AnyData
{
public:
	AppConfig() = default;
	// Takes over the caller's reference.
	explicit AppConfig(FUnknown* configuration);
	FUnknown* configuration() const { return static_cast<FUnknown*>(object); }
};

using IAppRootContext = IRootContext<AppConfig, INoEnvironment>;

class AppContext : public IAppRootContext
{
public:
	using Context = RootContext<IAppRootContext>;

	AppContext();
	// Terminates the inner context, then deletes it.
	~AppContext() override;

	AnyRef find(std::string_view name) const override;
	AnyRef addListener(std::string_view name, const ComponentListener& listener) override;
	const ComponentFactory* findFactory(std::string_view name) const override;
	void removeListener(std::string_view name, void* owner) override;
	AnyData create(const AnyRef& parameter) const override;
	ComponentRegistry& registry() override;
	const ComponentRegistry& registry() const override;
	bool terminate() override;
	void dispose() override;
	bool initialize(const AppConfig& configuration, INoEnvironment* environment) override;
	INoEnvironment* getEnvironment() const override;
	bool isInitialized() const override;

	void setInitializer(Context::Initializer function);
	void setTerminator(Context::Terminator function);

private:
	Context* context;
};

// The provider of the application's root context; null until one is installed.
extern ITProvider<IAppRootContext>* appContextProvider;

// Never null: the installed provider's context, else (installing the default provider) one AppContext
// made on first use and disposed of at exit.
IAppRootContext& getAppContext();

} // namespace Morvellan::Core
