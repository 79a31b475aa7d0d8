// Persistent root class: identity comparison, address hashing, the typed change notification, type
// tests, copying and its registration.
#include "foundation/base/objects/CmObject.h"

#include "foundation/base/objects/ClassFactory.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

using namespace Morvellan;

namespace {

class Follower : public CmObject
{
public:
	using CmObject::update;
	void update(CmObject* changed, int32 message) override { seen.push_back({changed, message}); }

	struct Call
	{
		CmObject* changed;
		int32 message;
	};
	std::vector<Call> seen;
};

// An interface from outside that does not answer the FObject id.
class ForeignUnknown : public FUnknown
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, FUnknown::iid.toTUID()))
		{
			*obj = this;
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
};

} // namespace

TEST(CmObjectTest, DistinctObjectsAreNeverEqualAndCompareByAddress)
{
	CmObject objects[2];
	CmObject& low = objects[0];
	CmObject& high = objects[1];
	EXPECT_TRUE(low.isEqual(&low));
	EXPECT_FALSE(low.isEqual(&high));
	EXPECT_FALSE(low.isEqual(nullptr));
	EXPECT_EQ(low.compare(&low), 0);
	EXPECT_EQ(high.compare(&low), 1);
	EXPECT_EQ(low.compare(&high), -1);
}

TEST(CmObjectTest, HashIsTheAddressInSixteensModuloTheTableSize)
{
	// Objects 16 bytes apart land in neighbouring buckets.
	alignas(16) unsigned char storage[2 * 16];
	static_assert(sizeof(CmObject) == 16);
	auto* a = new (storage) CmObject;
	auto* b = new (storage + 16) CmObject;
	EXPECT_EQ(a->hash(1), 0u);
	EXPECT_EQ(b->hash(1), 0u);
	EXPECT_EQ((a->hash(16) + 1) % 16, b->hash(16));
	EXPECT_LT(a->hash(7), 7u);
	b->~CmObject();
	a->~CmObject();
}

TEST(CmObjectTest, UntypedUpdateReachesTheTypedOneOnlyForCmObjects)
{
	Follower follower;
	CmObject changed;
	FObject plain;
	ForeignUnknown foreign;

	follower.update(static_cast<FUnknown*>(&changed), 7);
	follower.update(static_cast<FUnknown*>(&plain), 8);
	follower.update(&foreign, 9);
	follower.update(static_cast<FUnknown*>(nullptr), 10);

	ASSERT_EQ(follower.seen.size(), 1u);
	EXPECT_EQ(follower.seen[0].changed, &changed);
	EXPECT_EQ(follower.seen[0].message, 7);
}

TEST(CmObjectTest, TypeTests)
{
	CmObject object;
	EXPECT_STREQ(object.className(), "CmObject");
	EXPECT_TRUE(object.isA("CmObject"));
	EXPECT_FALSE(object.isA("FObject"));
	EXPECT_TRUE(object.isTypeOf("FObject", true));
	EXPECT_FALSE(object.isTypeOf("FObject", false));
	EXPECT_FALSE(object.isTypeOf(nullptr, true));
	EXPECT_FALSE(object.isTypeOf("CmString", true));
}

TEST(CmObjectTest, CloneIsADistinctObjectWithOneReference)
{
	CmObject original;
	original.addRef();
	CmObject* copy = original.clone();
	ASSERT_NE(copy, nullptr);
	EXPECT_NE(copy, &original);
	EXPECT_TRUE(copy->isA("CmObject"));
	EXPECT_EQ(copy->addRef(), 2u);
	copy->release();
	EXPECT_EQ(copy->release(), 0u);
	EXPECT_EQ(original.release(), 1u);
}

TEST(CmObjectTest, RegisteredAsCmObjectWithoutIdParentOrVersion)
{
	CmObject object;
	MetaClass* record = object.metaClass();
	ASSERT_EQ(record, ClassFactory::instance(false)->findClassByName("CmObject"));
	EXPECT_STREQ(record->className, "CmObject");
	EXPECT_STREQ(record->storageName, "CmObject");
	EXPECT_FALSE(record->classId.isValid());
	EXPECT_EQ(record->parent, nullptr);
	EXPECT_EQ(record->version, 0);
	EXPECT_FALSE(object.notify(nullptr));
}
