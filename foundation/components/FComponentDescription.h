// What a registered component is (category, name, class id, versions, vendor texts) and how instances of
// it are made: by a create function of the program, or from user data inside a delegating wrapper.
#pragma once

#include "foundation/base/objects/CmDelegatingUnknown.h"
#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/FUID.h"

#include <string>
#include <vector>

namespace Morvellan {

class FPath;
struct PClassInfoW;

class FComponentDescription : public CmObject
{
public:
	using CreateFunction = FUnknown* (*)(FUnknown* context, FComponentDescription* description);

	FComponentDescription(const char8* category, const char16* name, CreateFunction create, int32 cardinality,
	                      const char8* classId);
	FComponentDescription(const char8* category, const char8* name, CreateFunction create, int32 cardinality,
	                      const char8* classId);
	FComponentDescription(const FComponentDescription& other);
	FComponentDescription& operator=(const FComponentDescription&) = delete;
	~FComponentDescription() override = default;

	MORV_TYPE_TEST(FComponentDescription, CmObject)

	int32 compare(CmObject* other) const override;
	CmObject* clone() const override { return new FComponentDescription(*this); }

	virtual const std::u16string& getName() const { return name; }
	virtual void setName(const char8* text);
	virtual const std::string& getCategory() const { return category; }
	virtual const FUID& getClassID() const { return classId; }
	virtual int32 getCardinality() const { return cardinality; }
	virtual std::u16string getVendor() const;
	virtual std::u16string getVendorUrl() const;
	virtual std::u16string getVendorEmail() const;
	virtual std::u16string getModuleName() const;
	virtual const FPath* getModulePath() const;
	virtual FPath* getSnapshotPath() const { return nullptr; }
	virtual bool isModuleNotDiscardable() const { return false; }
	virtual const std::vector<FUID>* getCompatibleClassIDs() const { return nullptr; }
	virtual bool isAvailable() const { return available; }
	virtual FUnknown* createInstance(FUnknown* context);
	virtual FUnknown* createObject(bool wrapped);

	int32 getUniqueID();
	int32 peekUniqueID() const { return uniqueId; }
	uint32 getArchitectures(std::string* names = nullptr) const;
	void setArchitectures(uint32 value) { architectures = value; }

	std::string getNameUtf8() const;
	uint32 getClassFlags() const { return classFlags; }
	const std::string& getSubCategories() const { return subCategories; }
	const std::u16string& getVersion() const { return version; }
	const std::u16string& getSdkVersion() const { return sdkVersion; }
	const std::u16string& getSubFolder() const { return subFolder; }
	void setSubFolder(const std::u16string& text) { subFolder = text; }

	// Public on purpose: the service manager and the application clear it.
	bool available = true;

protected:
	void setFromClassInfo(const PClassInfoW& info);

	uint32 classFlags = 0;
	std::string subCategories;
	std::u16string version;
	std::u16string sdkVersion;
	std::u16string subFolder;
	CreateFunction createFunction = nullptr;
	int32 cardinality = 0x7FFFFFFF;
	std::u16string name;
	std::string category;
	FUID classId;
	uint32 architectures = kDefaultArchitectures;
	int32 uniqueId = -1;

	static constexpr uint32 kDefaultArchitectures = 2;
};

// Compiled-in components made from user data; instances are handed out inside a delegating wrapper whose
// end calls the destroy hook.
class FCompiledInComponentDescription : public FComponentDescription
{
public:
	using CreateObjectFunction = FUnknown* (*)(void* userData);
	using DestroyHook = void (*)(FUnknown* object, void* userData);

	FCompiledInComponentDescription(int32 cardinality, const char8* name, const char8* category, const char8* classId,
	                                CreateObjectFunction create, void* userData);
	FCompiledInComponentDescription(const PClassInfoW& info, CreateObjectFunction create, DestroyHook destroy,
	                                void* userData);
	FCompiledInComponentDescription(const FCompiledInComponentDescription& other) = default;

	MORV_TYPE_TEST(FCompiledInComponentDescription, FComponentDescription)

	CmObject* clone() const override { return new FCompiledInComponentDescription(*this); }
	FUnknown* createInstance(FUnknown* context) override;
	FUnknown* createObject(bool wrapped) override;

	class DelegatingUnknown : public CmDelegatingUnknown
	{
	public:
		DelegatingUnknown(FUnknown* object, DestroyHook hook, void* userData);
		~DelegatingUnknown() override;

	private:
		DestroyHook hook;
		void* userData;
	};

private:
	CreateObjectFunction createObjectFunction = nullptr;
	DestroyHook destroyHook = nullptr;
	void* userData = nullptr;
};

// UTF-16 <-> UTF-8 helpers shared by the registry sources.
std::u16string utf16FromUtf8(const char8* text);
std::string utf8FromUtf16(const std::u16string& text);
std::string classIdText(const FUID& id);

} // namespace Morvellan
