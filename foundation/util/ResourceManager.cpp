// Resources of application bundles: <bundle>/Contents/Resources/<subfolder>/<file>.
#include "foundation/util/ResourceManager.h"

#include "foundation/base/objects/MetaClass.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/path/FNPath.h"
#include "foundation/system/ProgramInfo.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace Morvellan {

namespace {

FUnknown* createBundledResourceManager()
{
	return static_cast<IBundledResourceManager*>(new BundledResourceManager);
}

// The bundle's answer for the resource: the file's location when it is there.
bool resourceLocation(const std::string& bundle, const std::string& name, std::string& location)
{
	if (bundle.empty())
		return false;
	const std::size_t slash = name.rfind('/');
	const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
	const std::string subfolder = slash == std::string::npos ? std::string() : name.substr(0, slash);
	if (file.empty())
		return false;
	std::string path = bundle;
	if (path.back() != '/')
		path += '/';
	path += "Contents/Resources/";
	if (!subfolder.empty())
		path += subfolder + '/';
	path += file;
	struct stat info{};
	if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
		return false;
	location = path;
	return true;
}

} // namespace

ResourceManager::ResourceManager()
{
	static MetaClass record(nullptr, &createBundledResourceManager,
	                        reinterpret_cast<const char8*>(IBundledResourceManager::iid.toTUID()), nullptr, 0);
	(void)record;
}

ResourceResult ResourceManager::findResource(const char8* name, const char8* bundle)
{
	ResourceResult result;
	if (!name || !*name || !lookUpBundleResource(name, bundle, result))
		return {};
	return result;
}

Resource::Record ResourceManager::lookup(const char* name, int32)
{
	Resource::Record record;
	record.status = findResource(name, nullptr).size;
	return record;
}

bool ResourceManager::lookUpBundleResource(const char8* name, const char8* bundle, ResourceResult& result)
{
	const std::string bundlePath = bundle ? std::string(bundle) : System::getMainBundle();
	std::string location;
	if (!name || !resourceLocation(bundlePath, name, location))
		return false;
	if (location.size() >= static_cast<std::size_t>(FNPath::kNativePathBytes))
		return false;
	OPtr<FNPath> path = FNPath::newPath(location);
	FNFileSystem& files = FNFileSystem::instance();
	const int64 size = files.getFileSize(path);
	result.size = size > 0 && size <= static_cast<int64>(UINT32_MAX) ? static_cast<uint32>(size) : 0;
	result.stream = OPtr<FStream>(files.openFile(path, FFileSystem::kModeUrl, nullptr));
	return true;
}

tresult BundledResourceManager::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IBundledResourceManager::iid.toTUID()) || iidEqual(id, FUnknown::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IBundledResourceManager*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

int32 BundledResourceManager::openResource(const char8* bundle, const char8* name, uint32 nameLength,
                                           FStream** stream, uint32* size)
{
	if (!bundle || !name || nameLength == 0)
		return kInvalidArgument;
	const std::string text(name, ::strnlen(name, nameLength));
	ResourceResult result;
	Resource::IManager* manager = Resource::getManager();
	if (auto* own = dynamic_cast<ResourceManager*>(manager))
		result = own->findResource(text.c_str(), bundle);
	if (result.size == 0 || !result.stream)
		return kNotFound;
	if (stream)
	{
		result.stream->addRef();
		*stream = result.stream.get();
	}
	if (size)
		*size = result.size;
	return kFound;
}

} // namespace Morvellan
