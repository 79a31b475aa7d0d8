#include "foundation/util/ResourceManager.h"

#include "foundation/base/objects/ClassFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvellan;

namespace {

const char8* const kBundle = ORV_RESOURCE_BUNDLE;

std::string readAll(FStream* stream)
{
	char buffer[256] = {};
	int32 got = 0;
	stream->read(buffer, sizeof buffer, &got);
	return std::string(buffer, static_cast<std::size_t>(got));
}

// Installs a manager as the registered resource-manager service for one test.
class InstalledManager : public Core::ITProvider<Resource::IManager>
{
public:
	explicit InstalledManager(Resource::IManager* manager) : manager(manager)
	{
		previous = std::exchange(Resource::managerProvider, this);
	}
	~InstalledManager() override { Resource::managerProvider = previous; }
	Resource::IManager* get() override { return manager; }
	bool set(Resource::IManager* implementation) override
	{
		manager = implementation;
		return true;
	}

private:
	Resource::IManager* manager;
	Core::ITProvider<Resource::IManager>* previous = nullptr;
};

} // namespace

TEST(ResourceManagerTest, FindsResourcesAtTheTopAndInSubfolders)
{
	ResourceManager manager;
	struct Case
	{
		const char8* name;
		std::string contents;
	};
	for (const Case& entry : {Case{"Templates/Default/start.xml", "<Template/>\n"},
	                          Case{"readme.txt", "top-level resource\n"}})
	{
		SCOPED_TRACE(entry.name);
		ResourceResult result = manager.findResource(entry.name, kBundle);
		ASSERT_NE(result.stream.get(), nullptr);
		EXPECT_EQ(result.size, entry.contents.size());
		EXPECT_EQ(readAll(result.stream), entry.contents);
	}
}

TEST(ResourceManagerTest, MissingOrEmptyNamesGiveTheEmptyResult)
{
	ResourceManager manager;
	for (const char8* name : {"", "start.xml", "Templates/start.xml", "Templates/Default/", "missing.txt"})
	{
		SCOPED_TRACE(name);
		ResourceResult result = manager.findResource(name, kBundle);
		EXPECT_EQ(result.size, 0u);
		EXPECT_EQ(result.stream.get(), nullptr);
	}
	EXPECT_EQ(manager.findResource(nullptr, kBundle).stream.get(), nullptr);
	ResourceResult elsewhere;
	EXPECT_FALSE(ResourceManager::lookUpBundleResource("readme.txt", "/nonexistent/Other.app", elsewhere));
	// An empty file is found, with size 0.
	ResourceResult empty;
	EXPECT_TRUE(ResourceManager::lookUpBundleResource("empty.txt", kBundle, empty));
	EXPECT_EQ(empty.size, 0u);
	EXPECT_NE(empty.stream.get(), nullptr);
}

TEST(ResourceManagerTest, TheModuleComponentAsksTheRegisteredManager)
{
	ResourceManager manager;
	FUnknown* made = ClassFactory::instance()->createInstance(IBundledResourceManager::iid);
	ASSERT_NE(made, nullptr);
	void* face = nullptr;
	ASSERT_EQ(made->queryInterface(IBundledResourceManager::iid.toTUID(), &face), resultOk);
	made->release();
	auto* component = static_cast<IBundledResourceManager*>(face);

	FStream* stream = nullptr;
	uint32 size = 0;
	// Without a registered manager nothing is found.
	EXPECT_EQ(component->openResource(kBundle, "readme.txt", 10, &stream, &size), IBundledResourceManager::kNotFound);
	{
		InstalledManager installed(&manager);
		const char8* name = "readme.txt and more";
		ASSERT_EQ(component->openResource(kBundle, name, 10, &stream, &size), IBundledResourceManager::kFound);
		ASSERT_NE(stream, nullptr);
		EXPECT_EQ(size, 19u);
		EXPECT_EQ(readAll(stream), "top-level resource\n");
		stream->release();
		// No fall-back to the main bundle here, unlike findResource.
		EXPECT_EQ(component->openResource(nullptr, "readme.txt", 10, &stream, &size),
		          IBundledResourceManager::kInvalidArgument);
		EXPECT_EQ(component->openResource(kBundle, nullptr, 10, &stream, &size),
		          IBundledResourceManager::kInvalidArgument);
		EXPECT_EQ(component->openResource(kBundle, "readme.txt", 0, &stream, &size),
		          IBundledResourceManager::kInvalidArgument);
		EXPECT_EQ(component->openResource(kBundle, "empty.txt", 9, &stream, &size), IBundledResourceManager::kNotFound);
		EXPECT_EQ(component->openResource(kBundle, "missing.txt", 11, &stream, &size),
		          IBundledResourceManager::kNotFound);
	}
	component->release();
}

TEST(ResourceManagerTest, TheComponentIsRegisteredOnce)
{
	ResourceManager first;
	ResourceManager second;
	MetaClass* record = ClassFactory::instance()->findClassById(
	    reinterpret_cast<const char8*>(IBundledResourceManager::iid.toTUID()));
	ASSERT_NE(record, nullptr);
	ClassFactory::instance()->unregisterClass(record);
	EXPECT_EQ(ClassFactory::instance()->findClassById(reinterpret_cast<const char8*>(IBundledResourceManager::iid.toTUID())),
	          nullptr);
	ClassFactory::instance()->registerClass(record);
}
