// Start-up and shutdown hooks and the program identity.
#include "foundation/core/CoreHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace Morvellan::Core {
namespace {

TEST(CoreHooksTest, ShutdownRunsNewestFirstStartupInOrder)
{
	std::string ran;
	for (char c : std::string("ABC"))
	{
		addShutdownHook([&ran, c] {
			ran += c;
			return true;
		});
		addStartupHook([&ran, c] {
			ran += static_cast<char>(c + 32);
			return true;
		});
	}
	EXPECT_TRUE(runShutdownHooks());
	EXPECT_TRUE(runStartupHooks());
	EXPECT_EQ(ran, "CBAabc");
	ran.clear();
	EXPECT_TRUE(runShutdownHooks()); // emptied
	EXPECT_EQ(ran, "");
}

TEST(CoreHooksTest, AFailingHookStopsTheRunAndKeepsTheList)
{
	std::string ran;
	bool fail = true;
	addShutdownHook([&ran] {
		ran += 'c';
		return true;
	});
	addShutdownHook([&ran, &fail] {
		ran += 'b';
		return !fail;
	});
	addShutdownHook([&ran] {
		ran += 'a';
		return true;
	});
	EXPECT_FALSE(runShutdownHooks());
	EXPECT_EQ(ran, "ab");
	EXPECT_FALSE(runShutdownHooks());
	EXPECT_EQ(ran, "abab");
	fail = false;
	EXPECT_TRUE(runShutdownHooks());
	EXPECT_EQ(ran, "ababab" "c");
}

TEST(CoreHooksTest, IdentityIsSetOnce)
{
	EXPECT_EQ(getAppIdentity().programName, "Uninitialized");
	EXPECT_EQ(getAppIdentity().company, "Morvellan");
	setAppIdentity("Orvessa 3", "3.0.10", "100", "Morvellan");
	setAppIdentity("Other", "1", "2", "Else");
	EXPECT_EQ(getAppIdentity().programName, "Orvessa 3");
	EXPECT_EQ(getAppIdentity().version, "3.0.10");
	EXPECT_EQ(getAppIdentity().build, "100");
}

} // namespace
} // namespace Morvellan::Core
