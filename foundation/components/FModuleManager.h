// Finds module bundles in folders, keeps the accepted modules and remembers what was learned about each
// in the module cache, so that unchanged modules are taken over at start without loading their code.
#pragma once

#include "foundation/base/objects/CmObject.h"

#include <string>
#include <vector>

namespace Morvellan {

class FDefaultPool;
class FDefaults;
class FFileType;
class FModule;
class FPath;

class FModuleManager : public CmObject
{
public:
	explicit FModuleManager(const char8* folderName);
	FModuleManager(const FModuleManager&) = delete;
	FModuleManager& operator=(const FModuleManager&) = delete;
	~FModuleManager() override;

	MORV_TYPE_TEST(FModuleManager, CmObject)

	virtual const FFileType& getModuleFileType() const;
	virtual bool isModule(const FPath& path) const;
	virtual void removeAllModules();
	virtual FModule* createModule(const FPath& path);
	virtual bool restoreModule(FDefaults& group, FModule* module);
	virtual bool registerModule(FDefaults& group, FModule* module);

	int32 findModules();
	int32 rescanModules();
	int32 scanFolder(const FPath& folder, const FFileType* filter);
	bool addModule(const FPath& path);

	int32 countModules() const { return static_cast<int32>(modules.size()); }
	FModule* getModule(int32 index) const;
	int32 findModuleIndex(const char8* name) const;
	FModule* findModule(const char8* name) const;
	FModule* removeModule(int32 index);

	FDefaultPool* getModuleCache();
	FDefaults* getCacheEntry(const FPath& path, std::string* key = nullptr);
	bool getRelativePath(const FPath* path, std::u16string& result) const;
	void saveModuleCache();

	void setCacheName(const char8* name) { cacheName = name ? name : ""; }
	const std::string& getCacheName() const { return cacheName; }
	// The folder scanned by findModules; by default the folder of that name in the program's "Contents".
	void setModuleFolder(const std::string& absolutePath) { moduleFolder = absolutePath; }
	std::string getModuleFolder() const;

	std::string makeCacheKey(const FPath& path) const;
	// Something in the cache changed since it was read or last written: the next save writes it.
	void markCacheChanged() { cacheChanged = true; }

protected:
	// Appends a module (the list takes the caller's reference).
	void appendModule(FModule* module) { modules.push_back(module); }
	bool isListed(FModule* module) const;
	bool acceptCandidate(FModule* module);
	bool checkCachedModule(FModule* module);
	bool cacheModule(FModule* module);

	std::vector<FModule*> modules;
	std::string folderName;
	std::string cacheName = "Module Cache";
	FDefaultPool* cache = nullptr;
	int32 cacheVersion = 1;
	bool scanned = false;
	bool cacheChanged = false;
	FPath* scanRoot = nullptr;
	std::string moduleFolder;
};

} // namespace Morvellan
