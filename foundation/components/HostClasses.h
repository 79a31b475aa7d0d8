// Classes that hosted modules and plug-ins create by class id without linking the host's code: a list, a
// comparer, a memory allocator, a library loader, the change hub and the service provider.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/FUnknown.h"

#include <vector>

namespace Morvellan {

class FDynLibrary;
class FServiceManager;

class IHostClasses : public FUnknown
{
public:
	virtual tresult createInstance(const TUID classId, void** object) = 0;
	static constexpr FUID iid{0xEEC89683, 0x80DB4336, 0x9177273E, 0x138A763B};
};

class IComparer : public FUnknown
{
public:
	virtual bool isDifferent(FUnknown* a, FUnknown* b) = 0;
	virtual tresult compare(FUnknown* a, FUnknown* b, int32* result) = 0;
	static constexpr FUID iid{0x0407EB04, 0x37134E28, 0x9A8234AB, 0x4877B109};
};

class IList : public FUnknown
{
public:
	virtual int32 getCount() = 0;
	virtual FUnknown* getAt(int32 index) = 0;
	virtual void add(FUnknown* object) = 0;
	virtual void remove(FUnknown* object) = 0;
	static constexpr FUID iid{0x8E8562D8, 0x67F54576, 0x817561CF, 0xC2B134E3};
};

class IMemoryAllocator : public FUnknown
{
public:
	virtual void* allocate(uint32 size) = 0;
	virtual void* reallocate(void* block, uint32 size) = 0;
	virtual void free(void* block) = 0;
	static constexpr FUID iid{0x306627A6, 0x94D04879, 0x828E0215, 0x647EA9A3};
};

class IDynamicLibrary : public FUnknown
{
public:
	virtual tresult load(FUnknown* path) = 0;
	virtual void* getHandle() = 0;
	virtual void* getFunction(const char8* name) = 0;
	static constexpr FUID iid{0x77A13DE6, 0x5D2A4653, 0x9C0E58C1, 0xE1102A6A};
};

class IHostServiceProvider : public FUnknown
{
public:
	virtual ~IHostServiceProvider() = default;
	virtual bool hasServices() = 0;
	virtual FUnknown* getService(const TUID id) = 0;
	static constexpr FUID iid{0xC8544E2E, 0xC30F344E, 0xBD74EF94, 0x4DE4F676};
};

class UHostList : public CmObject, public IList
{
public:
	UHostList() = default;
	UHostList(const UHostList& other);
	~UHostList() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(UHostList, CmObject)
	MORV_DECLARE_CLASS_RECORD

	int32 compare(CmObject* other) const override;
	CmObject* clone() const override { return new UHostList(*this); }

	int32 getCount() override { return static_cast<int32>(items.size()); }
	FUnknown* getAt(int32 index) override;
	void add(FUnknown* object) override;
	void remove(FUnknown* object) override;

private:
	std::vector<FUnknown*> items;
};

class FDynLibHostClass : public CmObject, public IDynamicLibrary
{
public:
	~FDynLibHostClass() override;
	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }
	MORV_TYPE_TEST(FDynLibHostClass, CmObject)

	tresult load(FUnknown* path) override;
	void* getHandle() override;
	void* getFunction(const char8* name) override;

private:
	FDynLibrary* library = nullptr;
};

class FHostClasses : public IHostClasses
{
public:
	tresult createInstance(const TUID classId, void** object) override;
};

class LocalHostClasses : public FObject, public FHostClasses
{
public:
	static FHostClasses* create();
	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
};

class FHostServiceProvider : public FObject, public IHostServiceProvider
{
public:
	explicit FHostServiceProvider(FServiceManager* manager) : manager(manager) {}
	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	bool hasServices() override { return manager != nullptr; }
	FUnknown* getService(const TUID id) override;

private:
	FServiceManager* manager;
};

// The service manager that new host service providers serve; set by the application's start-up.
void setHostServiceManager(FServiceManager* manager);

} // namespace Morvellan
