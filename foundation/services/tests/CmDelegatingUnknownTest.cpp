// The component wrapper: forwarding, equality and the component's stored forms.
#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/CmDelegatingUnknown.h"
#include "foundation/base/objects/CmUID.h"
#include "foundation/services/tests/ValuesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Morvellan;
using namespace ValuesTest;

class OwnerRecorder : public IDelegatingUnknownOwner
{
public:
	void wrapperDestroyed(CmDelegatingUnknown* wrapper) override { told.push_back(wrapper); }
	std::vector<CmDelegatingUnknown*> told;
};

int64 levelOf(FUnknown* inner)
{
	void* face = nullptr;
	if (!inner || inner->queryInterface(IPersistent::iid, &face) != resultOk)
		return -1;
	auto* persistent = static_cast<IPersistent*>(face);
	int64 level = static_cast<PersistentComponent*>(persistent)->level;
	persistent->release();
	return level;
}

TEST(CmDelegatingUnknownTest, ForwardsQueriesHoldsOneReferenceAndTellsItsOwner)
{
	OwnerRecorder owner;
	auto* component = new PersistentComponent(3);
	auto* wrapper = new CmDelegatingUnknown(static_cast<IPersistent*>(component), &owner);
	EXPECT_EQ(levelOf(wrapper), 3);
	component->release();
	EXPECT_EQ(PersistentComponent::alive, 1);

	CmDelegatingUnknown sameOwner(nullptr, &owner);
	CmDelegatingUnknown noOwner;
	CmDelegatingUnknown otherNoOwner;
	EXPECT_TRUE(wrapper->isEqual(&sameOwner));
	EXPECT_FALSE(wrapper->isEqual(&noOwner));
	EXPECT_TRUE(noOwner.isEqual(&otherNoOwner));
	EXPECT_EQ(wrapper->clone(), nullptr);

	void* face = reinterpret_cast<void*>(1);
	EXPECT_EQ(noOwner.queryInterface(FUnknown::iid, &face), resultNoInterface);
	EXPECT_EQ(face, nullptr);

	wrapper->release();
	EXPECT_EQ(PersistentComponent::alive, 0);
	ASSERT_EQ(owner.told.size(), 1u);
	EXPECT_EQ(owner.told[0], wrapper);
}

TEST(CmDelegatingUnknownTest, BinaryFormMakesANewComponentWithTheStoredState)
{
	ArchiveBytes archive;
	auto* component = new PersistentComponent(99);
	{
		CmDelegatingUnknown wrapper(static_cast<IPersistent*>(component), nullptr);
		ASSERT_TRUE(wrapper.writeBinary(archive.writer()));
	}
	component->release();

	CmDelegatingUnknown back;
	ASSERT_TRUE(back.readBinary(archive.reader()));
	EXPECT_EQ(levelOf(back.getInner()), 99);
}

TEST(CmDelegatingUnknownTest, AComponentWithoutStoredFormWritesNothing)
{
	ArchiveBytes archive;
	auto* plain = new PlainComponent;
	CmDelegatingUnknown wrapper(plain, nullptr);
	plain->release();
	EXPECT_FALSE(wrapper.writeBinary(archive.writer()));
	EXPECT_TRUE(archive.bytes().empty());

	// Reading a wrapper of such a class makes the component and reads no attribute set.
	CmUID id(PlainComponent::cid);
	ASSERT_TRUE(id.writeBinary(archive.writer()));
	archive.writer().getStreamer().writeInt32(0x7777);
	CmDelegatingUnknown back;
	FNewArchive& reader = archive.reader();
	EXPECT_FALSE(back.readBinary(reader));
	EXPECT_NE(back.getInner(), nullptr);
	int32 next = 0;
	ASSERT_TRUE(reader.getStreamer().readInt32(next));
	EXPECT_EQ(next, 0x7777);
}

TEST(CmDelegatingUnknownTest, AttributeFormKeepsTheClassIdAndTheComponentsSet)
{
	auto* set = new FAttributes;
	auto* component = new PersistentComponent(5);
	{
		CmDelegatingUnknown wrapper(static_cast<IPersistent*>(component), nullptr);
		ASSERT_TRUE(wrapper.storeAttributes(*set));
	}
	component->release();
	ASSERT_NE(set->getAttributes("ObjData"), nullptr);

	CmDelegatingUnknown back;
	ASSERT_TRUE(back.restoreAttributes(*set));
	EXPECT_EQ(levelOf(back.getInner()), 5);

	CmDelegatingUnknown empty;
	EXPECT_FALSE(empty.storeAttributes(*set));
	auto* noGuid = new FAttributes;
	EXPECT_FALSE(back.restoreAttributes(*noGuid));
	// A failed restore keeps the component.
	EXPECT_EQ(levelOf(back.getInner()), 5);
	noGuid->release();
	set->release();
}

} // namespace
