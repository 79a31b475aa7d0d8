#include "foundation/components/FComponentRegistry.h"
#include "foundation/components/tests/RegistryTestSupport.h"
#include "foundation/defaults/FGlobalDefaultPool.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Morvellan;
using namespace RegistryTest;

namespace {

class Base : public CmObject
{
public:
	MORV_TYPE_TEST(Base, CmObject)
};

class Derived : public Base
{
public:
	MORV_TYPE_TEST(Derived, Base)
};

FUnknown* makeBase(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new Base);
}

FUnknown* makeNothing(FUnknown*, FComponentDescription*)
{
	return nullptr;
}

constexpr FUID kFirstId{0xA0000000, 1, 2, 3};
constexpr FUID kSecondId{0xB0000000, 1, 2, 3};

class ComponentRegistryTest : public ::testing::Test
{
protected:
	TempFolders folders;
	ScopedRegistry registry{folders.modules()};
};

} // namespace

TEST_F(ComponentRegistryTest, CategoryIsCaseSensitiveNameIsNotAndListsStaySorted)
{
	registry->registerComponent("EventController", "Zeta", 1, &makeBase, nullptr);
	registry->registerComponent("EventController", "alpha", 1, &makeBase, kFirstId.toTUID());
	registry->registerComponent("EventController", "Mid", 1, &makeBase, nullptr);
	registry->registerComponent("EventController", "Mid", 1, &makeNothing, nullptr);

	EXPECT_EQ(registry->countComponents("EventController"), 4u);
	EXPECT_EQ(registry->countComponents("eventcontroller"), 0u);
	EXPECT_STREQ(registry->getComponentName("EventController", 0), "Mid");
	EXPECT_STREQ(registry->getComponentName("EventController", 3), "alpha"); // case-sensitive order
	EXPECT_EQ(registry->getComponent("EventController", 4), nullptr);
	EXPECT_EQ(registry->getComponentCardinality("EventController", 9), 1);
	EXPECT_EQ(registry->findComponentByName("EventController", "ALPHA")->getClassID(), kFirstId);
	EXPECT_EQ(registry->findComponentByName("eventController", "alpha"), nullptr);
	// Components without a class id carry the null id.
	EXPECT_STREQ(registry->findComponent(FUID())->getNameUtf8().c_str(), "Mid");
}

TEST_F(ComponentRegistryTest, UidTextCreatesInWhateverCategoryTheClassIsFiled)
{
	registry->registerComponent("Somewhere", "Thing", 0x7FFFFFFF, &makeBase, kSecondId.toTUID());
	char8 text[40] = {};
	kSecondId.toString(text);
	ASSERT_EQ(std::strlen(text), 32u);
	FUnknown* made = registry->createInstance("UID", text);
	ASSERT_NE(made, nullptr);
	EXPECT_TRUE(FObject::objectFromUnknown(made)->isA("Base"));
	made->release();
	text[31] = 0;
	EXPECT_EQ(registry->createInstance("UID", text), nullptr);
	EXPECT_EQ(registry->createInstance("uid", text), nullptr);

	FObject* byId = FComponentRegistry::createObjectByID(kSecondId);
	ASSERT_NE(byId, nullptr);
	byId->release();
}

TEST_F(ComponentRegistryTest, FindComponentForPrefersTheExactClass)
{
	registry->registerComponent("EventController", "Base", 1, &makeBase, kFirstId.toTUID());
	registry->registerComponent("EventController", "Derived", 1, &makeBase, kSecondId.toTUID());
	auto* derived = new Derived;
	auto* base = new Base;
	EXPECT_EQ(registry->findComponentFor(derived, "EventController")->getClassID(), kSecondId);
	EXPECT_EQ(registry->findComponentFor(base, "EventController")->getClassID(), kFirstId);
	derived->release();
	base->release();
}

TEST_F(ComponentRegistryTest, AvailabilityIsReadFromAndSavedToTheSettings)
{
	FGlobalDefaultPool* pool = FGlobalDefaultPool::instance();
	const char8* group = "Components\\Category Avail Test\\Available";
	char8 key[40] = {};
	kSecondId.toString(key);
	pool->setInt(group, key, 0);
	registry->registerComponent("Avail Test", "Off", 1, &makeBase, kSecondId.toTUID());
	registry->registerComponent("Avail Test", "On", 1, &makeNothing, kFirstId.toTUID());
	EXPECT_FALSE(registry->isComponentAvailable(kSecondId));
	EXPECT_TRUE(registry->isComponentAvailable(kFirstId)); // absent key: available

	// Unavailable components are still made; a made instance sets the flag.
	FUnknown* made = registry->createInstanceByID(nullptr, kSecondId);
	ASSERT_NE(made, nullptr);
	made->release();
	EXPECT_TRUE(registry->isComponentAvailable(kSecondId));

	registry->findComponent(kFirstId)->available = false;
	registry->saveAvailability("Avail Test");
	int32 value = -1;
	char8 firstKey[40] = {};
	kFirstId.toString(firstKey);
	ASSERT_TRUE(pool->getInt(group, firstKey, value));
	EXPECT_EQ(value, 0);
	ASSERT_TRUE(pool->getInt(group, key, value));
	EXPECT_EQ(value, 1);
}

TEST_F(ComponentRegistryTest, UnregisterTellsListenersAndRemovesTheFirstMatch)
{
	struct Listener : ComponentRegistry::IListener
	{
		void componentAdded(FComponentDescription*) override { ++added; }
		void componentRemoved(FComponentDescription*) override { ++removed; }
		void moduleRestored(FModule*) override {}
		void moduleLoading(FModule*) override {}
		void classLoaded(FModule*, FComponentDescription*) override {}
		bool acceptModule(const FPath&) override { return true; }
		int added = 0, removed = 0;
	} listener;
	registry->addListener(&listener);
	registry->registerComponent("A", "x", 1, &makeBase, kFirstId.toTUID());
	registry->registerComponent("B", "y", 1, &makeBase, kFirstId.toTUID());
	registry->unregisterComponent(kFirstId);
	EXPECT_EQ(listener.added, 2);
	EXPECT_EQ(listener.removed, 1);
	EXPECT_EQ(registry->countComponents("A"), 0u);
	EXPECT_EQ(registry->countComponents("B"), 1u);
	registry->removeListener(&listener);
}

TEST(ComponentDescriptionTest, UniqueNumbersArchitecturesAndCompare)
{
	auto* first = new FComponentDescription("Cat", "Name", nullptr, 1, nullptr);
	auto* second = new FComponentDescription("cat", "Name", nullptr, 1, nullptr);
	EXPECT_EQ(first->peekUniqueID(), -1);
	const int32 number = first->getUniqueID();
	EXPECT_EQ(first->getUniqueID(), number);
	auto* copy = static_cast<FComponentDescription*>(first->clone());
	EXPECT_EQ(copy->getUniqueID(), number);
	EXPECT_NE(first->compare(second), 0);
	EXPECT_EQ(first->createInstance(nullptr), nullptr);

	std::string names;
	first->setArchitectures(0x11);
	EXPECT_EQ(first->getArchitectures(&names), 0x11u);
	EXPECT_EQ(names, "x86|arm64");
	names.clear();
	first->setArchitectures(4);
	EXPECT_EQ(first->getArchitectures(&names), 4u);
	EXPECT_EQ(names, "");
	first->release();
	second->release();
	copy->release();
}

namespace {

int destroyed = 0;
int objectAliveAtHook = 0;

class Counted : public FObject
{
public:
	~Counted() override { --alive; }
	Counted() { ++alive; }
	static inline int alive = 0;
};

FUnknown* makeCounted(void*)
{
	return static_cast<FObject*>(new Counted);
}

void destroyHook(FUnknown*, void*)
{
	++destroyed;
	objectAliveAtHook = Counted::alive;
}

} // namespace

TEST(ComponentDescriptionTest, CompiledInWrapperCallsTheDestroyHookBeforeTheLastRelease)
{
	PClassInfoW info{};
	std::memcpy(info.cid, kFirstId.toTUID(), 16);
	info.cardinality = 1;
	std::strcpy(info.category, "Compiled");
	auto* description = new FCompiledInComponentDescription(info, &makeCounted, &destroyHook, nullptr);
	FUnknown* bare = description->createObject(false);
	ASSERT_NE(bare, nullptr);
	bare->release();
	EXPECT_EQ(destroyed, 0);

	FUnknown* wrapped = description->createObject(true);
	ASSERT_NE(wrapped, nullptr);
	EXPECT_EQ(Counted::alive, 1);
	wrapped->release();
	EXPECT_EQ(destroyed, 1);
	EXPECT_EQ(objectAliveAtHook, 1);
	EXPECT_EQ(Counted::alive, 0);
	description->release();
}

TEST(ModuleFactoriesTest, VersionTextsParseToFourNumbers)
{
	struct Case
	{
		const char* text;
		uint32 expected[4];
	};
	for (const Case& c : {Case{"VST 3.7.2", {3, 7, 2, 0}}, Case{"1.2.3.4.5", {1, 2, 3, 4}},
	                      Case{"v2-10..1 beta", {2, 10, 1, 0}}, Case{"no digits", {0, 0, 0, 0}},
	                      Case{"3.0.10 (build 7)", {7, 0, 0, 0}}, Case{"", {0, 0, 0, 0}}})
	{
		uint32 version[4] = {9, 9, 9, 9};
		parseVersionText(c.text, static_cast<int32>(std::strlen(c.text)), version);
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(version[i], c.expected[i]) << c.text << " part " << i;
	}
}

TEST_F(ComponentRegistryTest, RegisteredVersionKeepsTheGreaterSdkThenTheGreaterVersion)
{
	PClassInfoW info{};
	std::memcpy(info.cid, kFirstId.toTUID(), 16);
	std::strcpy(info.category, "Audio Module Class");
	std::u16string version = u"1.10.0", sdk = u"VST 3.6.0";
	std::copy(version.begin(), version.end(), info.version);
	std::copy(sdk.begin(), sdk.end(), info.sdkVersion);
	registry->registerCompiledInComponent(info, &makeCounted, nullptr, nullptr);

	struct Case
	{
		const char16* sdk;
		const char16* version;
		int32 verdict;
	};
	for (const Case& c : {Case{u"VST 3.7.0", u"0.1", 0}, Case{u"VST 3.6.0", u"1.9.9", 1},
	                      Case{u"VST 3.6.0", u"1.10.0", 1}, Case{u"VST 3.6.0", u"1.10.1", 0},
	                      Case{u"VST 3.5", nullptr, 1}, Case{nullptr, nullptr, 0}})
		EXPECT_EQ(registry->compareRegisteredVersion(kFirstId, "Audio Module Class", c.sdk, c.version), c.verdict);
	// Only the class's own category counts.
	EXPECT_EQ(registry->compareRegisteredVersion(kFirstId, "Other", u"1", u"1"), 2);
}

TEST(ModuleFactoriesTest, ConvertClassInfoWidensBytesAsSignedCharacters)
{
	PClassInfo2 input{};
	std::memset(input.name, 'n', sizeof input.name); // no terminator: cut at 63
	input.vendor[0] = static_cast<char8>(0xE9);
	input.vendor[1] = 'x';
	std::strcpy(input.category, "Fx");
	input.cardinality = 2;
	PClassInfoW output;
	std::memset(&output, 0x5A, sizeof output);
	FComponentRegistry::convertClassInfo(output, input);
	EXPECT_EQ(output.vendor[0], char16(0xFFE9));
	EXPECT_EQ(output.vendor[1], u'x');
	EXPECT_EQ(output.vendor[2], 0);
	EXPECT_EQ(output.name[62], u'n');
	EXPECT_EQ(output.name[63], 0);
	EXPECT_STREQ(output.category, "Fx");
	EXPECT_EQ(output.category[31], 0);
	EXPECT_EQ(output.cardinality, 2);
}
