// Interface ids must already hold their bytes when other units read them during static initialisation.
#include "foundation/base/objects/FObject.h"
#include "foundation/base/objects/IDependent.h"
#include "foundation/base/objects/IPersistent.h"
#include "foundation/base/objects/IUpdateHandler.h"
#include "foundation/base/objects/IUpdateManager.h"

#include <gtest/gtest.h>

namespace Morvellan {
namespace {

// Constant-initialised: checked by the compiler, so no order of initialisation can show zeros.
static_assert(FUnknown::iid.getLong3() == 0xC0000000 && FUnknown::iid.getLong4() == 0x00000046);
static_assert(IDependent::iid.getLong1() == 0xF52B7AAE);

// Copied during this unit's static initialisation, which may run before FObject.cpp's.
const FUID objectIdAtStartup = FObject::iid;
const FUID dependentIdAtStartup = IDependent::iid;

std::string hexBytes(const FUID& id)
{
	std::string out;
	char pair[4];
	for (char8 byte : id.toTUID())
	{
		std::snprintf(pair, sizeof(pair), "%02x ", static_cast<unsigned>(static_cast<uint8>(byte)));
		out += pair;
	}
	out.pop_back();
	return out;
}

TEST(InterfaceIdStartupTest, IdsReadDuringStaticInitialisationAreFilled)
{
	EXPECT_TRUE(objectIdAtStartup.isValid());
	EXPECT_EQ(objectIdAtStartup, static_cast<const FUID&>(FObject::iid));
	EXPECT_EQ(dependentIdAtStartup, IDependent::iid);
}

TEST(InterfaceIdStartupTest, InterfaceIdsHaveTheirStoredBytes)
{
	struct Case
	{
		const FUID& id;
		const char* bytes;
	};
	const Case cases[] = {
	    {FUnknown::iid, "00 00 00 00 00 00 00 00 c0 00 00 00 00 00 00 46"},
	    {IDependent::iid, "f5 2b 7a ae de 72 41 6d 8a f1 8a ce 9d d7 bd 5e"},
	    {IUpdateHandler::iid, "f5 24 6d 56 86 54 4d 60 b0 26 af b5 7b 69 7b 37"},
	    {IUpdateManager::iid, "03 0b 78 0c d6 e6 41 8d 8c e0 0b c2 09 c8 34 d4"},
	    {IPersistent::iid, "ba 1a 46 37 3c 9f 46 d0 a6 5d ba 0e b8 5d a8 29"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(hexBytes(c.id), c.bytes);
}

TEST(InterfaceIdStartupTest, ObjectIdIsRandomAndStableWithinTheProcess)
{
	const FUID& id = FObject::iid;
	EXPECT_TRUE(id.isValid());
	EXPECT_EQ(&id, &FObject::iid.get());
	EXPECT_EQ(static_cast<uint8>(id.toTUID()[6]) >> 4, 4);
	EXPECT_FALSE(id == FUnknown::iid);
}

} // namespace
} // namespace Morvellan
