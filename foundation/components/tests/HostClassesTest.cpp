#include "foundation/components/HostClasses.h"

#include "foundation/base/objects/IUpdateHandler.h"
#include "foundation/components/tests/RegistryTestSupport.h"
#include "foundation/path/FNPath.h"

#include <gtest/gtest.h>

using namespace Morvellan;

namespace {

template <class Interface>
Interface* make(FHostClasses* host)
{
	void* object = nullptr;
	EXPECT_EQ(host->createInstance(Interface::iid.toTUID(), &object), resultOk);
	return static_cast<Interface*>(object);
}

} // namespace

TEST(HostClassesTest, SharedObjectsAreTheSameListsAreNew)
{
	FHostClasses* host = LocalHostClasses::create();
	EXPECT_EQ(make<IComparer>(host), make<IComparer>(host));
	EXPECT_EQ(make<IMemoryAllocator>(host), make<IMemoryAllocator>(host));
	IList* first = make<IList>(host);
	IList* second = make<IList>(host);
	EXPECT_NE(first, second);
	void* none = reinterpret_cast<void*>(1);
	EXPECT_EQ(host->createInstance(FUID(1, 2, 3, 4).toTUID(), &none), resultFalse);
	EXPECT_EQ(none, nullptr);
	IUpdateHandler* updates = make<IUpdateHandler>(host);
	ASSERT_NE(updates, nullptr);
	updates->release();
	first->release();
	second->release();
	static_cast<LocalHostClasses*>(host)->release();
}

TEST(HostClassesTest, ListHoldsReferencesAndComparesFromTheShorterSide)
{
	auto* list = new UHostList;
	auto* longer = new UHostList;
	auto* a = new CmObject;
	auto* b = new CmObject;
	list->add(a);
	list->add(nullptr);
	longer->add(a);
	longer->add(b);
	EXPECT_EQ(list->getCount(), 1);
	EXPECT_EQ(list->getAt(-1), nullptr);
	EXPECT_EQ(list->getAt(1), nullptr);
	EXPECT_EQ(list->compare(longer), 0);
	list->remove(b); // not in the list: nothing released
	EXPECT_EQ(b->addRef(), 3u);
	b->release();

	IComparer* comparer = nullptr;
	FHostClasses* host = LocalHostClasses::create();
	host->createInstance(IComparer::iid.toTUID(), reinterpret_cast<void**>(&comparer));
	EXPECT_FALSE(comparer->isDifferent(a, a));
	EXPECT_FALSE(comparer->isDifferent(nullptr, nullptr));
	EXPECT_TRUE(comparer->isDifferent(a, nullptr));
	int32 order = 9;
	EXPECT_EQ(comparer->compare(a, nullptr, &order), resultInvalidArgument);
	static_cast<LocalHostClasses*>(host)->release();

	IMemoryAllocator* memory = nullptr;
	host = LocalHostClasses::create();
	host->createInstance(IMemoryAllocator::iid.toTUID(), reinterpret_cast<void**>(&memory));
	memory->free(nullptr);
	void* block = memory->reallocate(memory->allocate(8), 64);
	memory->free(block);
	static_cast<LocalHostClasses*>(host)->release();

	list->release();
	longer->release();
	a->release();
	b->release();
}

TEST(HostClassesTest, DynamicLibraryLoadsOnceByPath)
{
	RegistryTest::TempFolders folders;
	const auto bundle = folders.copyBundle("TestModule", folders.modules());
	auto* path = new FNPath((bundle / "Contents" / "x86_64-linux" / "TestModule.so").string());
	auto* library = new FDynLibHostClass;
	EXPECT_EQ(library->load(static_cast<IPath2*>(path)), resultOk);
	EXPECT_NE(library->getHandle(), nullptr);
	EXPECT_NE(library->getFunction("GetPluginFactory"), nullptr);
	EXPECT_EQ(library->getFunction("noSuchFunction"), nullptr);
	EXPECT_EQ(library->load(static_cast<IPath2*>(path)), 4);
	library->release();
	auto* missing = new FNPath((folders.root() / "none.so").string());
	auto* empty = new FDynLibHostClass;
	EXPECT_EQ(empty->load(static_cast<IPath2*>(missing)), resultFalse);
	EXPECT_EQ(empty->getHandle(), nullptr);
	empty->release();
	missing->release();
	path->release();
}
