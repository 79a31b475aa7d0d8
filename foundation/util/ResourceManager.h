// Resource files inside application bundles: the program's resource-manager service, and the component
// through which modules find resources in their own bundles.
#pragma once

#include "foundation/base/objects/FObject.h"
#include "foundation/base/objects/FUnknown.h"
#include "foundation/base/objects/IPtr.h"
#include "foundation/core/ResourceManager.h"
#include "foundation/stream/FStream.h"

namespace Morvellan {

struct ResourceResult
{
	// The file's byte size, 0 when unknown.
	uint32 size = 0;
	// The opened read stream; null when nothing was found or the file did not open.
	IPtr<FStream> stream;
};

// Bundles are named by their folder path ("Name.app", holding Contents/Resources); null stands for the
// program's main bundle.
class ResourceManager : public Resource::IManager
{
public:
	// The first construction in the process registers the module-facing component.
	ResourceManager();

	// An empty name, or one the bundle does not hold, gives the empty result.
	virtual ResourceResult findResource(const char8* name, const char8* bundle);

	// The service's record form for callers that know no bundle: the main bundle's resource, its size
	// as the status. The record's object stays empty: streams are not core references, so callers
	// that want the data use findResource.
	Resource::Record lookup(const char* name, int32 hint) override;

	// The name is a relative path: its last component is the file, the rest the subfolder of the
	// bundle's resources. False when the bundle has no such file or its path is no native path; a
	// file that does not open still answers true, with a null stream.
	static bool lookUpBundleResource(const char8* name, const char8* bundle, ResourceResult& result);
};

class IBundledResourceManager : public FUnknown
{
public:
	enum : int32
	{
		kFound = 0,
		kNotFound = 1,
		kInvalidArgument = 2
	};
	// Asks the registered resource manager; on kFound the stream carries a reference for the caller.
	// An empty resource file counts as not found.
	virtual int32 openResource(const char8* bundle, const char8* name, uint32 nameLength, FStream** stream,
	                           uint32* size) = 0;
	static constexpr FUID iid{0xF859DF97, 0x5A02440D, 0x99D74EEC, 0xD79049D2};
};

class BundledResourceManager : public FObject, public IBundledResourceManager
{
public:
	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
	int32 openResource(const char8* bundle, const char8* name, uint32 nameLength, FStream** stream,
	                   uint32* size) override;
};

} // namespace Morvellan
