// Run-time libraries: bundles and plain libraries by absolute and by relative name, function lookup,
// sharing of a bundle between owners, and no loading of bare names through the search path.
#include "foundation/base/system/FDynLibrary.h"

#include "foundation/base/text/String.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

using namespace Morvellan;

namespace {

using KindFunction = int (*)();
using TwiceFunction = int (*)(int);

std::u16string utf16(const std::string& text)
{
	return std::u16string(text.begin(), text.end()); // the test paths are ASCII
}

const std::string plainModule = ORV_TEST_PLAIN_MODULE;
const std::string bundleFolder = ORV_TEST_BUNDLE_FOLDER;
const std::string bundleCode = bundleFolder + "/Contents/x86_64-linux/DynLibTestBundle.so";

// Which build answers: 1 the plain library, 2 the bundle; 0 when the entry point is missing.
int kindOf(FDynLibrary& library)
{
	auto kind = reinterpret_cast<KindFunction>(library.getProcAddress("orvTestModuleKind"));
	return kind ? kind() : 0;
}

bool bundleCodeIsMapped()
{
	void* handle = ::dlopen(bundleCode.c_str(), RTLD_NOW | RTLD_NOLOAD);
	if (handle)
		::dlclose(handle);
	return handle != nullptr;
}

} // namespace

TEST(FDynLibraryTest, LoadsAPlainLibraryByAbsolutePathAndFindsItsFunctions)
{
	FDynLibrary library(utf16(plainModule).c_str(), false);
	ASSERT_TRUE(library.isLoaded());
	EXPECT_EQ(kindOf(library), 1);
	auto twice = reinterpret_cast<TwiceFunction>(library.getProcAddress("orvTestModuleTwice"));
	ASSERT_NE(twice, nullptr);
	EXPECT_EQ(twice(21), 42);
	EXPECT_EQ(library.getProcAddress("noSuchFunction"), nullptr);
	EXPECT_EQ(library.getProcAddress(nullptr), nullptr);
}

TEST(FDynLibraryTest, RelativeNamesResolveInTheProgramsFolderBundleFirst)
{
	struct Case
	{
		const char16* name;
		bool addExtension;
		int kind;
	};
	const Case cases[] = {
	    {u"DynLibTestBundle", true, 2},      // DynLibTestBundle.bundle beside the program
	    {u"DynLibTestBundle.bundle", false, 2},
	    {u"DynLibTestPlain", true, 1},       // no such bundle: DynLibTestPlain.so beside the program
	    {u"DynLibTestPlain.so", false, 1},
	};
	for (const Case& c : cases)
	{
		FDynLibrary library;
		EXPECT_TRUE(library.init(c.name, c.addExtension));
		EXPECT_EQ(kindOf(library), c.kind);
	}
	FDynLibrary absoluteBundle(utf16(bundleFolder).c_str(), false);
	EXPECT_EQ(kindOf(absoluteBundle), 2);
}

TEST(FDynLibraryTest, NothingLoadedAnswersNullAndFalse)
{
	FDynLibrary library;
	EXPECT_FALSE(library.isLoaded());
	EXPECT_EQ(library.getProcAddress("orvTestModuleKind"), nullptr);
	EXPECT_FALSE(library.unload());
	EXPECT_FALSE(library.init(u"NoSuchLibrary", true));
	EXPECT_FALSE(library.init(nullptr, true));
	EXPECT_EQ(library.getProcAddress("orvTestModuleKind"), nullptr);
}

TEST(FDynLibraryTest, BareNamesNeverReachTheLibrarySearchPath)
{
	// Present on every system, but only an absolute path or a named system library may load.
	FDynLibrary library;
	EXPECT_FALSE(library.init(u"libm.so.6", false));
	EXPECT_FALSE(library.init(u"libm.so", false));
	EXPECT_FALSE(library.isLoaded());
}

TEST(FDynLibraryTest, InitOnALoadedLibraryKeepsIt)
{
	FDynLibrary library(utf16(plainModule).c_str(), false);
	ASSERT_TRUE(library.isLoaded());
	EXPECT_TRUE(library.init(utf16(bundleFolder).c_str(), false));
	EXPECT_EQ(kindOf(library), 1);
	EXPECT_TRUE(library.unload());
	EXPECT_FALSE(library.isLoaded());
	EXPECT_EQ(library.getProcAddress("orvTestModuleKind"), nullptr);
}

TEST(FDynLibraryTest, BundleCodeStaysWhileAnotherOwnerHoldsTheBundle)
{
	auto* first = new FDynLibrary(utf16(bundleFolder).c_str(), false);
	auto* second = new FDynLibrary(utf16(bundleFolder).c_str(), false);
	auto twice = reinterpret_cast<TwiceFunction>(second->getProcAddress("orvTestModuleTwice"));
	ASSERT_NE(twice, nullptr);
	ASSERT_TRUE(bundleCodeIsMapped());

	EXPECT_TRUE(first->unload());
	EXPECT_TRUE(bundleCodeIsMapped());
	EXPECT_EQ(twice(5), 10);
	EXPECT_EQ(kindOf(*second), 2);

	// The last owner unloads the code; the destructor lets go of a library too.
	first->release();
	second->release();
	EXPECT_FALSE(bundleCodeIsMapped());
}

TEST(FDynLibraryTest, ImagePathIsTheAbsolutePathOfTheProgram)
{
	String path;
	ASSERT_TRUE(FDynLibrary::getImagePath(path));
	ASSERT_TRUE(path.isWide());
	std::string utf8;
	for (int32 i = 0; i < path.length(); ++i)
		utf8 += static_cast<char>(path.getChar16(i));
	EXPECT_EQ(utf8.front(), '/');
	EXPECT_EQ(utf8.substr(utf8.rfind('/') + 1), "foundation_base_tests");
	EXPECT_EQ(plainModule.substr(0, plainModule.rfind('/')), utf8.substr(0, utf8.rfind('/')));
}
