// The host classes and their registration with the class factory.
#include "foundation/components/HostClasses.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/objects/UpdateHandler.h"
#include "foundation/base/system/FDynLibrary.h"
#include "foundation/components/FServiceManager.h"
#include "foundation/components/PluginInterfaces.h"
#include "foundation/path/IPath.h"

#include <algorithm>
#include <cstdlib>

namespace Morvellan {

namespace {

FServiceManager* hostServiceManager = nullptr;

// The library with its native handle in reach.
class HostLibrary : public FDynLibrary
{
public:
	using FDynLibrary::FDynLibrary;
	void* nativeHandle() const { return handle; }
};

CmObject* cmObjectOf(FUnknown* unknown)
{
	FObject* object = FObject::objectFromUnknown(unknown);
	return object && object->isTypeOf("CmObject", true) ? static_cast<CmObject*>(object) : nullptr;
}

class UComparer : public IComparer
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IComparer::iid.toTUID()) || iidEqual(id, FUnknown::iid.toTUID()))
		{
			*obj = this;
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }

	bool isDifferent(FUnknown* a, FUnknown* b) override
	{
		CmObject* objectA = cmObjectOf(a);
		CmObject* objectB = cmObjectOf(b);
		if (objectA && objectB)
			return objectA != objectB;
		void* identityA = nullptr;
		void* identityB = nullptr;
		if (a)
			a->queryInterface(FUnknown::iid.toTUID(), &identityA);
		if (b)
			b->queryInterface(FUnknown::iid.toTUID(), &identityB);
		const bool different = identityA != identityB;
		if (identityA)
			static_cast<FUnknown*>(identityA)->release();
		if (identityB)
			static_cast<FUnknown*>(identityB)->release();
		return different;
	}
	tresult compare(FUnknown* a, FUnknown* b, int32* result) override
	{
		CmObject* objectA = cmObjectOf(a);
		CmObject* objectB = cmObjectOf(b);
		if (!result || !b || !objectA || !objectB)
			return resultInvalidArgument;
		*result = objectA->compare(objectB);
		return resultOk;
	}
};

class FMemoryAllocatorImp : public IMemoryAllocator
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IMemoryAllocator::iid.toTUID()) || iidEqual(id, FUnknown::iid.toTUID()))
		{
			*obj = this;
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	void* allocate(uint32 size) override { return std::malloc(size); }
	void* reallocate(void* block, uint32 size) override { return std::realloc(block, size); }
	void free(void* block) override { std::free(block); }
};

UComparer& comparer()
{
	static UComparer* one = new UComparer;
	return *one;
}

FMemoryAllocatorImp& allocator()
{
	static FMemoryAllocatorImp* one = new FMemoryAllocatorImp;
	return *one;
}

FUnknown* createComparer()
{
	return &comparer();
}
FUnknown* createList()
{
	return static_cast<IList*>(new UHostList);
}
FUnknown* createAllocator()
{
	return &allocator();
}
FUnknown* createDynamicLibrary()
{
	return static_cast<IDynamicLibrary*>(new FDynLibHostClass);
}
FUnknown* createUpdateHandler()
{
	UpdateHandler* handler = UpdateHandler::instance(true);
	if (!handler)
		return nullptr;
	void* face = nullptr;
	if (handler->queryInterface(IUpdateHandler::iid.toTUID(), &face) != resultOk)
		return nullptr;
	return static_cast<FUnknown*>(face);
}
FUnknown* createServiceProvider()
{
	return static_cast<IHostServiceProvider*>(new FHostServiceProvider(hostServiceManager));
}

const char8* idText(const FUID& id)
{
	return reinterpret_cast<const char8*>(id.toTUID());
}

MetaClass comparerRecord(nullptr, &createComparer, idText(IComparer::iid), nullptr, 0);
MetaClass listRecord(nullptr, &createList, idText(IList::iid), nullptr, 0);
MetaClass allocatorRecord(nullptr, &createAllocator, idText(IMemoryAllocator::iid), nullptr, 0);
MetaClass libraryRecord(nullptr, &createDynamicLibrary, idText(IDynamicLibrary::iid), nullptr, 0);
MetaClass updateRecord(nullptr, &createUpdateHandler, idText(IUpdateHandler::iid), nullptr, 0);
MetaClass providerRecord(nullptr, &createServiceProvider, idText(IHostServiceProvider::iid), nullptr, 0);

} // namespace

namespace {

FUnknown* createHostList()
{
	return static_cast<CmObject*>(new UHostList);
}

} // namespace

MetaClass UHostList::metaClassRecord("UHostList", &createHostList, nullptr, &CmObject::metaClassRecord, 0);

void setHostServiceManager(FServiceManager* manager)
{
	hostServiceManager = manager;
}

// UHostList -----------------------------------------------------------------------------------------

UHostList::UHostList(const UHostList& other) : CmObject(other), IList(), items(other.items)
{
	for (FUnknown* item : items)
		item->addRef();
}

UHostList::~UHostList()
{
	for (FUnknown* item : items)
		item->release();
}

tresult UHostList::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IList::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IList*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

FUnknown* UHostList::getAt(int32 index)
{
	return index >= 0 && index < getCount() ? items[static_cast<std::size_t>(index)] : nullptr;
}

void UHostList::add(FUnknown* object)
{
	if (!object)
		return;
	object->addRef();
	items.push_back(object);
}

void UHostList::remove(FUnknown* object)
{
	auto it = std::find(items.begin(), items.end(), object);
	if (it == items.end())
		return;
	items.erase(it);
	object->release();
}

int32 UHostList::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("UHostList", true))
		return 1;
	auto* list = static_cast<UHostList*>(other);
	for (std::size_t i = 0; i < items.size(); ++i)
	{
		FUnknown* mine = items[i];
		FUnknown* theirs = i < list->items.size() ? list->items[i] : nullptr;
		if (!mine)
			return -1;
		if (!theirs)
			return 1;
		CmObject* a = cmObjectOf(mine);
		CmObject* b = cmObjectOf(theirs);
		if (!b)
			return a ? 1 : -1;
		if (!a)
			return -1;
		if (int32 result = a->compare(b))
			return result;
	}
	return 0;
}

// FDynLibHostClass ----------------------------------------------------------------------------------

FDynLibHostClass::~FDynLibHostClass()
{
	if (library)
		library->release();
}

tresult FDynLibHostClass::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IDynamicLibrary::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IDynamicLibrary*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

tresult FDynLibHostClass::load(FUnknown* pathObject)
{
	if (library)
		return 4;
	void* face = nullptr;
	if (!pathObject || pathObject->queryInterface(IPath::iid.toTUID(), &face) != resultOk || !face)
		return resultFalse;
	char16 text[1024] = {};
	auto* path = static_cast<IPath*>(face);
	const tresult read = path->getFullPath16(text);
	path->release();
	if (read != resultOk)
		return resultFalse;
	auto* opened = new HostLibrary(text, false);
	if (!opened->isLoaded())
	{
		opened->release();
		return resultFalse;
	}
	library = opened;
	return resultOk;
}

void* FDynLibHostClass::getHandle()
{
	return library ? static_cast<HostLibrary*>(library)->nativeHandle() : nullptr;
}

void* FDynLibHostClass::getFunction(const char8* name)
{
	return library && name ? library->getProcAddress(name) : nullptr;
}

// Host classes and the service provider ---------------------------------------------------------------

tresult FHostClasses::createInstance(const TUID classId, void** object)
{
	if (!object)
		return resultInvalidArgument;
	FUID id;
	id.copyFrom(classId);
	*object = ClassFactory::instance()->createInstance(id);
	return *object ? resultOk : resultFalse;
}

FHostClasses* LocalHostClasses::create()
{
	return static_cast<FHostClasses*>(new LocalHostClasses);
}

tresult LocalHostClasses::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IHostClasses::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IHostClasses*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

tresult FHostServiceProvider::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IHostServiceProvider::iid.toTUID()))
	{
		*obj = static_cast<IHostServiceProvider*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

FUnknown* FHostServiceProvider::getService(const TUID id)
{
	if (!manager)
		return nullptr;
	FUID classId;
	classId.copyFrom(id);
	return manager->getService(classId);
}

} // namespace Morvellan
