// A loadable module bundle: its code, entry and exit points, users and deferred unloading; FModule adds
// the plug-in factory of the module convention.
#pragma once

#include "foundation/base/objects/CmDelegatingUnknown.h"
#include "foundation/base/objects/CmObject.h"
#include "foundation/base/threads/FLock.h"
#include "foundation/components/PluginInterfaces.h"

#include <string>

namespace Morvellan {

class FPath;
class String;

namespace DynamicLoader {
struct Bundle;
}

// Architecture bits of module code.
enum ModuleArchitecture : uint32
{
	kArchX86 = 1,
	kArchX64 = 2,
	kArchPPC = 4,
	kArchPPC64 = 8,
	kArchARM64 = 0x10,
	kArchARM64EC = 0x20
};

class FModuleBase : public CmObject, public IDelegatingUnknownOwner
{
public:
	explicit FModuleBase(const FPath* path = nullptr);
	FModuleBase(const FModuleBase&) = delete;
	FModuleBase& operator=(const FModuleBase&) = delete;
	~FModuleBase() override;

	MORV_TYPE_TEST(FModuleBase, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool isEqual(CmObject* other) const override;
	bool notify(FMessage* message) override;
	CmObject* clone() const override;

	virtual int32 addUse();
	virtual int32 releaseUse();
	virtual void getName(String& result) const;
	virtual bool load();
	virtual void unload();
	virtual bool onLoaded() { return true; }
	virtual void onUnload() {}

	void* getFunction(const char8* name);
	bool getArchitectures(uint32& mask) const;
	bool isLoadable() const;
	bool isLoaded() const;

	const FPath* getPath() const { return path; }
	// The module's bundle folder as absolute UTF-8 text without a trailing '/'; empty without a path.
	const std::string& getNativePath() const { return nativePath; }

	int32 getUseCount() const { return useCount; }
	bool isNotDiscardable() const { return (flags & kNotDiscardable) != 0; }
	void setNotDiscardable(bool state);

	// Releasing the wrapper of an instance ends one use of the module.
	void wrapperDestroyed(CmDelegatingUnknown* wrapper) override;

	static void enableDeferredUnload(bool state);
	static bool isDeferredUnloadEnabled();
	static void markShutdown();
	static bool isShutdown();
	// For tests of one process that need a fresh start.
	static void resetShutdown();

	// The "CFBundleVersion" of the bundle's information file; false when it has none.
	static bool readBundleVersion(const std::string& bundlePath, std::string& version);
	// Adds the architecture bit of every "Contents/*/*.so" that holds an ELF header; false when none did.
	static bool readArchitectures(const std::string& bundlePath, uint32& mask);

protected:
	void copyBaseFrom(const FModuleBase& other);

	enum : uint8
	{
		kNotDiscardable = 1
	};

	FPath* path = nullptr;
	DynamicLoader::Bundle* bundle = nullptr;
	mutable Base::Thread::FLock lock{"FLock"};
	int32 useCount = 0;
	uint8 flags = 0;
	int16 resourceMap = 0;
	std::string nativePath;
};

class FModule : public FModuleBase
{
public:
	explicit FModule(const FPath* path = nullptr);
	~FModule() override;

	MORV_TYPE_TEST(FModule, FModuleBase)
	MORV_DECLARE_CLASS_RECORD

	CmObject* clone() const override;

	bool onLoaded() override;
	void onUnload() override;

	// The held factory (no added reference); with load set, loads the module first when none is held.
	IPluginFactory* getFactory(bool load);
	void setFactoryInfo(const PFactoryInfo& info);
	const PFactoryInfo& getFactoryInfo() const { return factoryInfo; }

private:
	PFactoryInfo factoryInfo{};
	IPluginFactory* factory = nullptr;
};

} // namespace Morvellan
