// The application configuration record the program entry fills, and the application's own configuration
// object that travels inside it with the level and the sequencer's context factory.
#pragma once

#include "foundation/core/CoreString.h"
#include "model/sequencer/RootContext.h"
#include "ui/application/UAppConfig.h"

#include <memory>

namespace Morvellan {

class LegoAppConfig final : public UAppConfig
{
public:
	LegoAppConfig(int32 level, std::unique_ptr<Lego::IContextFactory> factory)
	: level(level), contextFactory(std::move(factory))
	{
	}
	MORV_TYPE_TEST(LegoAppConfig, UAppConfig)

	int32 level;
	std::unique_ptr<Lego::IContextFactory> contextFactory;
};

class UAppInfo
{
public:
	UAppInfo(int32 level, std::unique_ptr<Lego::IContextFactory> factory);
	// The other's fields, with a new configuration object of its own over level and factory.
	UAppInfo(const UAppInfo& other, int32 level, std::unique_ptr<Lego::IContextFactory> factory);
	UAppInfo(const UAppInfo&) = delete;
	UAppInfo& operator=(const UAppInfo&) = delete;
	~UAppInfo();

	int32 kind = 0;
	Core::String productName;
	Core::String versionText;
	Core::String buildText;
	Core::String fullName;
	int32 flags = 0x20100;
	// One reference held.
	LegoAppConfig* configuration = nullptr;
};

} // namespace Morvellan
