// The registry as modules and other components see it.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IPluginFactory;

class IComponentFactory : public FUnknown
{
public:
	virtual uint32 countComponents(const char8* category) = 0;
	virtual const char8* getComponentName(const char8* category, int32 index) = 0;
	virtual FUnknown* createInstance(const char8* category, const char8* name) = 0;
	virtual tresult releaseInstance(FUnknown* object) = 0;
	virtual tresult registerFactory(IPluginFactory* factory, FUnknown* context) = 0;

	static constexpr FUID iid{0x7EA3DDA1, 0x07904977, 0x97A48588, 0xC1B71185};
};

} // namespace Morvellan
