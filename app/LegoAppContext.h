// The application's composition root: the root context whose initializer registers every area's components
// in a fixed order and whose terminator takes them down in another.
#pragma once

#include "foundation/core/AppContext.h"

#include <cstdint>

namespace Morvellan {

class LegoAppConfig;

// The user-interface side of the composition, provided by the user-interface layer; without one installed
// nothing of the user interface is set up or torn down.
class IUserInterfaceServices
{
public:
	virtual ~IUserInterfaceServices() = default;
	// Reduced profile (level below 2): the layout gateway's provider reset, "UI::IFrontendGateway" registered
	// unless present, and the user-interface root context initialised.
	virtual void setUpReduced(Core::IComponentRegistry& registry) = 0;
	virtual void tearDownReduced(Core::IComponentRegistry& registry) = 0;
	// Full profile: the application framework's registrations and teardown.
	virtual void registerApplication(Core::IComponentRegistry& registry, const Core::AppConfig& configuration) = 0;
	virtual void tearDownApplication() = 0;
	// First step of the terminator: the drag-data source and the platform sub-factory.
	virtual void releasePlatform() = 0;
};

// Not owned; null restores the null services.
void setUserInterfaceServices(IUserInterfaceServices* services);

namespace LegoAppContext {

class Impl final : public Core::AppContext
{
public:
	Impl();
};

bool initialize(Core::ComponentRegistry& registry, const Core::AppConfig& configuration);
bool terminate(Core::ComponentRegistry& registry);

} // namespace LegoAppContext

// The installed provider's context, else this root's own default provider becomes current and its context
// is answered.
Core::IAppRootContext& installAppContext();

// The level of the running configuration; 0 when none runs.
int32_t getAppLevel();

} // namespace Morvellan
