// Smart pointers: which operations add and which release a reference.
#include "foundation/base/objects/IPtr.h"

#include "foundation/base/objects/FObject.h"

#include <gtest/gtest.h>

namespace Morvellan {
namespace {

class Counted : public FObject
{
public:
	explicit Counted(int& destroyed) : destroyed(destroyed) {}
	~Counted() override { destroyed++; }
	int32 count() const { return refCount.load(); }
	int& destroyed;
};

TEST(IPtrTest, TakingAPointerAddsAReferenceAndLettingGoReleasesIt)
{
	int destroyed = 0;
	auto* a = new Counted(destroyed);
	auto* b = new Counted(destroyed);
	{
		IPtr<Counted> p(a);
		EXPECT_EQ(a->count(), 2);
		IPtr<Counted> q = p;
		EXPECT_EQ(a->count(), 3);
		q = b; // releases a, holds b
		EXPECT_EQ(a->count(), 2);
		EXPECT_EQ(b->count(), 2);
		IPtr<FUnknown> asUnknown = q;
		EXPECT_EQ(b->count(), 3);
		p.reset();
		EXPECT_EQ(p.get(), nullptr);
		EXPECT_EQ(a->count(), 1);
		IPtr<Counted> moved = std::move(q);
		EXPECT_EQ(b->count(), 3);
	}
	EXPECT_EQ(a->count(), 1);
	EXPECT_EQ(b->count(), 1);
	a->release();
	b->release();
	EXPECT_EQ(destroyed, 2);
}

TEST(IPtrTest, AssigningTheHeldObjectKeepsItAlive)
{
	int destroyed = 0;
	IPtr<Counted> p;
	{
		OPtr<Counted> creator = new Counted(destroyed);
		p = creator;
	}
	EXPECT_EQ(p->count(), 1);
	p = p.get();
	EXPECT_EQ(destroyed, 0);
	EXPECT_EQ(p->count(), 1);
	auto& same = p;
	p = same;
	EXPECT_EQ(p->count(), 1);
	p.reset();
	EXPECT_EQ(destroyed, 1);
}

TEST(IPtrTest, OPtrTakesOverTheCreatorsReference)
{
	int destroyed = 0;
	{
		OPtr<Counted> owner = new Counted(destroyed);
		EXPECT_EQ(owner->count(), 1);
		OPtr<Counted> copy = owner;
		EXPECT_EQ(owner->count(), 2);
		IPtr<Counted> shared = owner;
		EXPECT_EQ(owner->count(), 3);
		OPtr<Counted> fromShared = shared;
		EXPECT_EQ(owner->count(), 4);
		copy = new Counted(destroyed); // releases its reference on the first, takes over the second's
		EXPECT_EQ(owner->count(), 3);
		EXPECT_EQ(copy->count(), 1);
	}
	EXPECT_EQ(destroyed, 2);
}

} // namespace
} // namespace Morvellan
