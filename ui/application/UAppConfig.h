// The configuration object of the user-interface application; the framework fills its record pointer.
#pragma once

#include "foundation/base/objects/FObject.h"

namespace Morvellan {

class UAppInfo;

class UAppConfig : public FObject
{
public:
	MORV_TYPE_TEST(UAppConfig, FObject)

	UAppInfo* appInfo = nullptr;
};

} // namespace Morvellan
