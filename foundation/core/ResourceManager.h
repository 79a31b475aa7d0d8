// The resource manager as every part of the program reaches it; without one every lookup finds nothing.
#pragma once

#include "foundation/base/objects/IPtr.h"
#include "foundation/core/IReference.h"
#include "foundation/core/ITProvider.h"

namespace Morvellan::Resource {

struct Record
{
	uint32 status = 0;
	// Empty when nothing was found.
	IPtr<Core::IReference> object;
};

class IManager
{
public:
	static constexpr const char* kComponentName = "Resource::IManager";
	virtual ~IManager() = default;
	virtual Record lookup(const char* name, int32 hint) = 0;
};

extern Core::ITProvider<IManager>* managerProvider;

// Never null.
IManager* getManager();

} // namespace Morvellan::Resource

namespace Morvellan::Model {

class NoResourceManager final : public Resource::IManager
{
public:
	Resource::Record lookup(const char*, int32) override { return {}; }
};

} // namespace Morvellan::Model
