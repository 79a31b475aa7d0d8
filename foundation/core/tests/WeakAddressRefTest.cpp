// Weak address references.
#include "foundation/core/WeakAddressRef.h"

#include <gtest/gtest.h>

#include <functional>

namespace Morvellan::Core {
namespace {

struct Widget : WeakGuard
{
	int value = 0;
};

TEST(WeakAddressRefTest, OneRecordPerAddressUntilInvalidated)
{
	int object = 0;
	EXPECT_FALSE(WeakAddressRef::isAlive(&object)); // never entered
	WeakAddressRef* first = WeakAddressRef::get(&object);
	WeakAddressRef* second = WeakAddressRef::get(&object);
	EXPECT_EQ(first, second);
	EXPECT_EQ(first->referenceCount(), 2);
	EXPECT_TRUE(WeakAddressRef::isAlive(&object));

	EXPECT_TRUE(WeakAddressRef::invalidate(&object));
	EXPECT_EQ(first->address(), nullptr);
	EXPECT_FALSE(WeakAddressRef::isAlive(&object));
	EXPECT_FALSE(WeakAddressRef::invalidate(&object));
	first->release();
	second->release();
}

TEST(WeakAddressRefTest, LastReleaseWhileTheObjectLivesDropsTheEntry)
{
	int object = 0;
	WeakAddressRef* record = WeakAddressRef::get(&object);
	record->release();
	EXPECT_FALSE(WeakAddressRef::isAlive(&object));
	WeakAddressRef* fresh = WeakAddressRef::get(&object);
	EXPECT_EQ(fresh->referenceCount(), 1);
	EXPECT_EQ(fresh->address(), &object);
	fresh->release();
}

TEST(WeakAddressRefTest, WeakCallRunsOnlyWhileTheObjectLives)
{
	int runs = 0;
	std::function<void()> live;
	std::function<void()> dead;
	Widget kept;
	live = UI::doWeak(kept.weakAddress(), [&] { ++runs; });
	{
		auto* gone = new Widget;
		dead = UI::doWeak(gone->weakAddress(), [&] { runs += 100; });
		delete gone; // the destructor invalidates the address
	}
	live();
	dead();
	EXPECT_EQ(runs, 1);
	live = nullptr;
	dead = nullptr;
	EXPECT_FALSE(WeakAddressRef::isAlive(kept.weakAddress()));
}

} // namespace
} // namespace Morvellan::Core
