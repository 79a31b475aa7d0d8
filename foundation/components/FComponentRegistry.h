// The process-wide catalogue of components by category, name and class id; it is also the module
// manager that turns the classes of module factories into components.
#pragma once

#include "foundation/base/objects/FUID.h"
#include "foundation/components/FComponentDescription.h"
#include "foundation/components/FModuleManager.h"
#include "foundation/components/FPluginComponent.h"
#include "foundation/components/IComponentFactory.h"
#include "foundation/components/PluginInterfaces.h"

#include <map>
#include <string>
#include <vector>

namespace Morvellan {

class FObject;
class FModule;

namespace ComponentRegistry {

class IListener
{
public:
	virtual ~IListener() = default;
	virtual void componentAdded(FComponentDescription* description) = 0;
	virtual void componentRemoved(FComponentDescription* description) = 0;
	virtual void moduleRestored(FModule* module) = 0;
	virtual void moduleLoading(FModule* module) = 0;
	virtual void classLoaded(FModule* module, FComponentDescription* description) = 0;
	virtual bool acceptModule(const FPath& path) = 0;
};

class IPluginInitHook
{
public:
	virtual ~IPluginInitHook() = default;
	virtual void initFromCache(FModule* module, const PClassInfoW& info, FDefaults& group) = 0;
	virtual void initFromModule(FModule* module, const PClassInfoW& info, FDefaults& group) = 0;
};

// What the external plug-in scanner tells about one module.
struct ScannedClass
{
	const char8* classId = nullptr;
	int32 cardinality = 0;
	const char8* category = nullptr;
	const char8* name = nullptr;
	uint32 classFlags = 0;
	const char8* subCategories = nullptr;
	const char8* vendor = nullptr;
	const char8* version = nullptr;
	const char8* sdkVersion = nullptr;
	const char8* snapshotPath = nullptr;
	std::vector<const char8*> compatibleIds;
};

struct ScannedFactory
{
	const char8* modulePath = nullptr;
	const char8* vendor = nullptr;
	const char8* url = nullptr;
	const char8* email = nullptr;
	int32 flags = 0;
	std::vector<ScannedClass> classes;
	uint32 architectures = 0;
};

} // namespace ComponentRegistry

class FComponentRegistry : public FModuleManager, public IComponentFactory
{
public:
	using Listener = ComponentRegistry::IListener;
	using InitHook = ComponentRegistry::IPluginInitHook;
	using DescriptionList = std::vector<FComponentDescription*>;

	FComponentRegistry();
	~FComponentRegistry() override;

	// The process's registry (null before static initialisation made it and after it ended).
	static FComponentRegistry* instance();

	// Searches every category for the class id and makes a new object with one reference for the caller;
	// null when none has the id or the object is no FObject.
	static FObject* createObjectByID(const FUID& classId);

	MORV_TYPE_TEST(FComponentRegistry, FModuleManager)

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }

	// Registration
	bool registerComponent(const char8* category, const char8* name, int32 cardinality,
	                       FComponentDescription::CreateFunction create, const char8* classId);
	bool registerComponent(const char8* category, const char16* name, int32 cardinality,
	                       FComponentDescription::CreateFunction create, const char8* classId);
	bool registerCompiledInComponent(int32 cardinality, const char8* name, const char8* category, const char8* classId,
	                                 FCompiledInComponentDescription::CreateObjectFunction create, void* userData);
	bool registerCompiledInComponent(const PClassInfoW& info, FCompiledInComponentDescription::CreateObjectFunction create,
	                                 FCompiledInComponentDescription::DestroyHook destroy, void* userData);
	bool registerDescription(FComponentDescription* description);
	void unregisterComponent(const FUID& classId);
	bool addCategory(const char8* category, const DescriptionList& list);

	// Lookup
	uint32 countComponents(const char8* category) override;
	int32 getComponents(const char8* category, DescriptionList& result) const;
	FComponentDescription* getComponent(const char8* category, int32 index) const;
	const char8* getComponentName(const char8* category, int32 index) override;
	int32 getComponentCardinality(const char8* category, int32 index) const;
	FComponentDescription* findComponentByName(const char8* category, const char8* name) const;
	FComponentDescription* findComponent(const FUID& classId, const char8* category = nullptr) const;
	FComponentDescription* findComponentByID(const char8* category, int32 uniqueId) const;
	FComponentDescription* findComponentFor(FObject* object, const char8* category) const;
	DescriptionList findCompatibleComponents(const char8* category, const FUID& classId) const;
	bool isComponentAvailable(const FUID& classId) const;
	const char8* getComponentNameByID(const FUID& classId);

	// Creation
	FUnknown* createInstance(FUnknown* context, const char8* category, const char8* name);
	FUnknown* createInstanceAt(FUnknown* context, const char8* category, int32 index);
	FUnknown* createInstanceByID(FUnknown* context, const FUID& classId);
	FUnknown* createInstanceFor(FObject* object, const char8* category);
	FUnknown* createObjectByID(const FUID& classId, bool wrapped);
	FUnknown* createTypedInstance(const char8* typeName, FUnknown* context, const char8* category, const char8* name);
	FUnknown* createTypedInstanceAt(const char8* typeName, FUnknown* context, const char8* category, int32 index);
	FUnknown* createTypedInstanceByID(const char8* typeName, FUnknown* context, const FUID& classId);
	FUnknown* createWrapped(FUnknown* object);

	// IComponentFactory
	FUnknown* createInstance(const char8* category, const char8* name) override;
	tresult releaseInstance(FUnknown* object) override;
	tresult registerFactory(IPluginFactory* factory, FUnknown* context) override;

	void saveAvailability(const char8* category);

	void addListener(Listener* listener);
	void removeListener(Listener* listener);
	void addInitHook(InitHook* hook);
	void removeInitHook(InitHook* hook);

	static void registerWrapper(const char8* category, FPluginWrapper::WrapFunction wrap);
	static void registerWrapper(const FUID& interfaceId, FPluginWrapper::WrapFunction wrap);
	static const std::vector<FPluginWrapper*>& getWrappers();
	bool setModuleNotDiscardable(const FUID& classId, bool state);

	// Module factories
	void addAcceptedCategory(const char8* category);
	void addUncachedClassName(const char16* name);
	int32 findSharedModules();
	void removeAllModules() override;
	FModule* createModule(const FPath& path) override;
	bool restoreModule(FDefaults& group, FModule* module) override;
	bool registerModule(FDefaults& group, FModule* module) override;
	bool registerScannedModule(const ComponentRegistry::ScannedFactory& factory);
	bool isFactoryAccepted(IPluginFactory* factory) const;
	int32 compareRegisteredVersion(const FUID& classId, const char8* category, const char16* sdkVersion,
	                               const char16* version) const;
	static void convertClassInfo(PClassInfoW& output, const PClassInfo2& input);
	static FPath* getSnapshotFolder(const FPath& modulePath);
	static std::u16string getSnapshotPath(const FUID& classId, const FPath* folder);

	// The shared component folders: the machine's and then the user's.
	static std::vector<std::string> sharedComponentFolders();

private:
	using CategoryTree = std::map<std::string, DescriptionList>;

	const DescriptionList* listOf(const char8* category) const;
	bool readClassInfo(IPluginFactory* factory, IPluginFactory2* factory2, IPluginFactory3* factory3, int32 index,
	                   PClassInfoW& info) const;
	bool isUncachedName(const char16* name) const;
	bool isFailedModule(const FPath* path) const;

	CategoryTree categories;
	std::vector<Listener*> listeners;
	std::vector<std::string> acceptedCategories;
	std::vector<std::u16string> uncachedClassNames;
	std::vector<FPath*> failedModules;
	std::vector<InitHook*> initHooks;
	std::string nameBuffer;
};

// The process's registry.
extern FComponentRegistry* gComponentRegistry;

// The version numbers of a version text: the run of digits, dots and dashes that ends with the text's
// last digit, split at "." and "-"; missing parts are 0.
void parseVersionText(const char8* text, int32 length, uint32 version[4]);

} // namespace Morvellan
