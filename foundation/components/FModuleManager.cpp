// The module manager: folder scans, the module list and the module cache.
#include "foundation/components/FModuleManager.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/text/String.h"
#include "foundation/components/FComponentDescription.h"
#include "foundation/components/FModule.h"
#include "foundation/defaults/FDefaultPool.h"
#include "foundation/defaults/FDefaults.h"
#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/defaults/FPlugDefaults.h"
#include "foundation/defaults/IPlugDefaults.h"
#include "foundation/path/FFileType.h"
#include "foundation/path/FNPath.h"
#include "foundation/system/ProgramInfo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvellan {

namespace {

constexpr const char8* kRootName = "ModuleManager";
constexpr const char8* kLastModified = "LastModified";
constexpr const char8* kBundleVersion = "BundleVersion";

bool endsWithNoCase(const std::string& text, const char8* suffix)
{
	const std::size_t length = std::strlen(suffix);
	return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

std::string extensionOf(const std::string& name)
{
	const std::size_t dot = name.rfind('.');
	return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// Code from a place that others may change is not run: an entry must belong to this user (or the
// system) and must not be writable by others.
bool isTrustedEntry(const struct stat& info)
{
	if (info.st_mode & S_IWOTH)
		return false;
	return info.st_uid == ::geteuid() || info.st_uid == 0;
}

bool isInside(const std::string& path, const std::string& root)
{
	return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
	                        (root.back() == '/' || path[root.size()] == '/'));
}

std::string realPathOf(const std::string& path)
{
	char buffer[PATH_MAX];
	return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// A folder that the system would show as one item: a named bundle with its "Contents".
bool isPackageFolder(const std::string& path, const std::string& name)
{
	if (extensionOf(name).empty())
		return false;
	struct stat info;
	return ::stat((path + "/Contents").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int32 modificationSeconds(const std::string& path)
{
	struct stat info;
	if (::stat(path.c_str(), &info) != 0)
		return 0;
	return static_cast<int32>(info.st_mtime);
}

struct Visit
{
	std::string path;
	bool isFolder = false;
	bool isPackage = false;
};

// Visits every folder and file below root, sorted by name per folder; packages are visited but not
// entered. Symbolic links are followed only when they stay inside the root.
void walkTree(const std::string& root, const std::string& realRoot, std::vector<Visit>& visits, int depth)
{
	if (depth > 32)
		return;
	DIR* dir = ::opendir(root.c_str());
	if (!dir)
		return;
	std::vector<std::string> names;
	while (dirent* entry = ::readdir(dir))
		if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
			names.emplace_back(entry->d_name);
	::closedir(dir);
	std::sort(names.begin(), names.end());
	for (const std::string& name : names)
	{
		std::string path = root + "/" + name;
		struct stat info;
		if (::lstat(path.c_str(), &info) != 0)
			continue;
		if (S_ISLNK(info.st_mode))
		{
			std::string target = realPathOf(path);
			if (target.empty() || !isInside(target, realRoot) || ::stat(target.c_str(), &info) != 0)
				continue;
			path = target;
		}
		if (!isTrustedEntry(info))
			continue;
		Visit visit{path, S_ISDIR(info.st_mode), false};
		if (visit.isFolder)
			visit.isPackage = isPackageFolder(path, name);
		visits.push_back(visit);
		if (visit.isFolder && !visit.isPackage)
			walkTree(path, realRoot, visits, depth + 1);
	}
}

} // namespace

FModuleManager::FModuleManager(const char8* folder) : folderName(folder ? folder : "")
{
}

FModuleManager::~FModuleManager()
{
	for (FModule* module : modules)
		module->release();
	if (cache)
		cache->release();
	if (scanRoot)
		scanRoot->release();
}

const FFileType& FModuleManager::getModuleFileType() const
{
	static const FFileType* type = new FFileType("Module", static_cast<int32>(0x424E444C) /* BNDL */, "bundle", "bundle", nullptr, "com.apple.bundle");
	return *type;
}

bool FModuleManager::isModule(const FPath& path) const
{
	if (path.isTypeOf("FNPath", true) && path.isPackage())
		return true;
	String extension;
	path.getExtension(extension);
	return !extension.isEmpty() && extension.compare(getModuleFileType().getUnixType(), 1) == 0;
}

void FModuleManager::removeAllModules()
{
	saveModuleCache();
	std::vector<FModule*> list;
	list.swap(modules);
	for (FModule* module : list)
		module->release();
}

FModule* FModuleManager::createModule(const FPath&)
{
	return nullptr;
}

bool FModuleManager::restoreModule(FDefaults&, FModule*)
{
	return false;
}

bool FModuleManager::registerModule(FDefaults&, FModule*)
{
	return true;
}

std::string FModuleManager::getModuleFolder() const
{
	if (!moduleFolder.empty())
		return moduleFolder;
	std::string contents = System::getProgramInfo().contentsFolder.c_str();
	if (contents.empty())
		return {};
	if (contents.back() != '/')
		contents += '/';
	return contents + folderName;
}

int32 FModuleManager::findModules()
{
	if (scanned)
		return 0;
	scanned = true;
	const std::string folder = getModuleFolder();
	if (folder.empty())
		return 0;
	FNPath path(folder);
	return scanFolder(path, nullptr);
}

int32 FModuleManager::rescanModules()
{
	scanned = false;
	return findModules();
}

bool FModuleManager::isListed(FModule* module) const
{
	// Modules are equal by path; the native texts say the same and compare much faster.
	const std::string& path = module->getNativePath();
	for (FModule* listed : modules)
		if (path.empty() || listed->getNativePath().empty() ? listed->isEqual(module) : listed->getNativePath() == path)
			return true;
	return false;
}

bool FModuleManager::acceptCandidate(FModule* module)
{
	if (isListed(module))
	{
		module->release();
		return false;
	}
	if (checkCachedModule(module) || cacheModule(module))
		return true;
	module->release();
	return false;
}

int32 FModuleManager::scanFolder(const FPath& folder, const FFileType* filter)
{
	std::string root = folder.getFullPathUtf8();
	while (root.size() > 1 && root.back() == '/')
		root.pop_back();
	struct stat info;
	if (root.empty() || ::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
		return 0;
	const std::string realRoot = realPathOf(root);

	FModuleBase::enableDeferredUnload(false);
	if (scanRoot)
		scanRoot->release();
	scanRoot = new FNPath(root);

	std::vector<Visit> visits;
	walkTree(root, realRoot.empty() ? root : realRoot, visits, 0);
	int32 count = 0;
	for (const Visit& visit : visits)
	{
		FNPath path(visit.path);
		if (filter)
		{
			String extension;
			path.getExtension(extension);
			if (extension.isEmpty() || extension.compare(filter->getUnixType(), 1) != 0)
				continue;
		}
		else if (!(visit.isPackage && endsWithNoCase(visit.path, ".bundle")) && !isModule(path))
			continue;
		FModule* module = createModule(path);
		if (module && acceptCandidate(module))
			++count;
	}

	scanRoot->release();
	scanRoot = nullptr;
	saveModuleCache();
	FModuleBase::enableDeferredUnload(true);
	return count;
}

bool FModuleManager::addModule(const FPath& path)
{
	FModule* module = createModule(path);
	return module && acceptCandidate(module);
}

FModule* FModuleManager::getModule(int32 index) const
{
	return index >= 0 && index < countModules() ? modules[static_cast<std::size_t>(index)] : nullptr;
}

int32 FModuleManager::findModuleIndex(const char8* name) const
{
	const std::string wanted = name ? name : "";
	for (int32 i = 0; i < countModules(); ++i)
	{
		String moduleName;
		modules[static_cast<std::size_t>(i)]->getName(moduleName);
		if (utf8FromUtf16(moduleName.wideText()) == wanted)
			return i;
	}
	return -1;
}

FModule* FModuleManager::findModule(const char8* name) const
{
	return getModule(findModuleIndex(name));
}

FModule* FModuleManager::removeModule(int32 index)
{
	if (index < 0 || index >= countModules())
		return nullptr;
	FModule* module = modules[static_cast<std::size_t>(index)];
	modules.erase(modules.begin() + index);
	return module;
}

std::string FModuleManager::makeCacheKey(const FPath& path) const
{
	std::string base = getModuleFolder();
	std::string full = path.getFullPathUtf8();
	while (full.size() > 1 && full.back() == '/')
		full.pop_back();
	const std::size_t slash = full.rfind('/');
	const std::string folderPart = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
	std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
	const std::size_t dot = name.rfind('.');
	if (dot != std::string::npos && dot > 0)
		name.erase(dot);
	if (!base.empty() && folderPart.compare(0, base.size(), base) == 0)
		return folderName + folderPart.substr(base.size()) + name;
	// Outside the module folder a name alone is ambiguous: the whole folder path keeps modules of one
	// name apart.
	return folderName + folderPart + name;
}

FDefaultPool* FModuleManager::getModuleCache()
{
	if (!cache)
	{
		FUnknown* made = ClassFactory::instance()->createInstance(FUID(IPlugDefaults::iid));
		if (made)
		{
			FObject* object = FObject::objectFromUnknown(made);
			if (object && object->isTypeOf("FDefaultPool", true))
			{
				cache = static_cast<FDefaultPool*>(object);
				std::u16string name = utf16FromUtf8(cacheName.c_str());
				void* plug = nullptr;
				if (cache->queryInterface(IPlugDefaults::iid, &plug) == resultOk && plug)
				{
					static_cast<IPlugDefaults*>(plug)->load(name.c_str(), kRootName);
					static_cast<IPlugDefaults*>(plug)->release();
				}
			}
			else
				made->release();
		}
	}
	if (cache)
		return cache;
	return FGlobalDefaultPool::instance();
}

FDefaults* FModuleManager::getCacheEntry(const FPath& path, std::string* key)
{
	const std::string cacheKey = makeCacheKey(path);
	if (key)
		*key = cacheKey;
	FDefaultPool* pool = getModuleCache();
	if (!pool)
		return nullptr;
	if (FDefaults* existing = pool->getDefaults(cacheKey.c_str(), cacheVersion, false))
		return existing;
	cacheChanged = true;
	return pool->getDefaults(cacheKey.c_str(), cacheVersion, true);
}

bool FModuleManager::getRelativePath(const FPath* path, std::u16string& result) const
{
	result.clear();
	if (!scanRoot || !path)
		return false;
	std::string text = path->getFullPathUtf8();
	while (text.size() > 1 && text.back() == '/')
		text.pop_back();
	std::string root = scanRoot->getFullPathUtf8();
	while (root.size() > 1 && root.back() == '/')
		root.pop_back();
	if (text.size() < root.size() || strncasecmp(text.c_str(), root.c_str(), root.size()) != 0)
		return false;
	result = utf16FromUtf8(text.substr(std::min(text.size(), root.size() + 1)).c_str());
	return true;
}

void FModuleManager::saveModuleCache()
{
	// An unchanged cache is not written again: a scan of unchanged modules touches no file.
	if (!cache || modules.empty() || !cacheChanged)
		return;
	cacheChanged = false;
	void* plug = nullptr;
	if (cache->queryInterface(IPlugDefaults::iid, &plug) == resultOk && plug)
	{
		std::u16string name = utf16FromUtf8(cacheName.c_str());
		static_cast<IPlugDefaults*>(plug)->save(name.c_str(), kRootName);
		static_cast<IPlugDefaults*>(plug)->release();
	}
}

bool FModuleManager::checkCachedModule(FModule* module)
{
	if (!module->isLoadable() || !module->getPath())
		return false;
	std::string key;
	FDefaults* group = getCacheEntry(*module->getPath(), &key);
	if (!group)
		return false;
	int32 stored = 0;
	group->getInt(kLastModified, &stored);
	const int32 modified = modificationSeconds(module->getNativePath());
	std::string version;
	if (FModuleBase::readBundleVersion(module->getNativePath(), version))
	{
		const char8* cachedVersion = group->getString8(kBundleVersion);
		if (!cachedVersion || version != cachedVersion)
			stored = 0;
	}
	if (stored == modified && restoreModule(*group, module))
	{
		appendModule(module);
		return true;
	}
	getModuleCache()->removeDefaults(key.c_str());
	cacheChanged = true;
	return false;
}

bool FModuleManager::cacheModule(FModule* module)
{
	if (!module->isLoadable() || !module->getPath())
		return false;
	std::string key;
	FDefaults* group = getCacheEntry(*module->getPath(), &key);
	if (!group)
		return false;
	cacheChanged = true;
	if (!registerModule(*group, module))
	{
		getModuleCache()->removeDefaults(key.c_str());
		return false;
	}
	group->setInt(kLastModified, modificationSeconds(module->getNativePath()));
	std::string version;
	if (FModuleBase::readBundleVersion(module->getNativePath(), version))
		group->setString8(kBundleVersion, version.c_str());
	appendModule(module);
	return true;
}

} // namespace Morvellan
