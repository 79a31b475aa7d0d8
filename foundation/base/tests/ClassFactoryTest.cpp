// Class registry: lookups by name, id and id text, aliases and storage names, the bucket hashes,
// duplicate names, the expected-class check before creation and class names of objects.
#include "foundation/base/objects/ClassFactory.h"

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/IPersistent.h"
#include "foundation/base/text/IString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvellan;

namespace {

int instancesMade = 0;

class TestShape : public CmObject
{
public:
	TestShape() { ++instancesMade; }
	MORV_TYPE_TEST(TestShape, CmObject)
	MORV_DECLARE_CLASS_RECORD
};

class TestCircle : public TestShape
{
public:
	MORV_TYPE_TEST(TestCircle, TestShape)
	static MetaClass metaClassRecord;
	MetaClass* metaClass() const override { return &metaClassRecord; }
};

class TestRoot : public CmObject
{
public:
	MORV_TYPE_TEST(TestRoot, CmObject)
	MORV_DECLARE_CLASS_RECORD
};

constexpr char8 circleId[16] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00, 0x01,
                                0x00, 0x00, 0x00, 0x02, static_cast<char8>(0xAB), 0x00, 0x00, 0x03};
constexpr const char8* circleIdText = "123456780000000100000002AB000003";

} // namespace

MORV_DEFINE_CLASS_RECORD(TestShape, CmObject, 2)
MetaClass TestCircle::metaClassRecord("TestCircle", &MetaClasses::createInstance<TestCircle>, circleId,
                                      &TestShape::metaClassRecord, 1);
MORV_DEFINE_CLASS_RECORD(TestRoot, CmObject, 0)

namespace {

MetaClass rootAlias(TestRoot::metaClassRecord, "Root of Engine");

std::string classNameOf(FUnknown* unknown)
{
	FObject* object = FObject::objectFromUnknown(unknown);
	return object ? object->className() : "";
}

// Takes over the creator's reference and answers the class name of what was made ("" for nothing).
std::string made(FUnknown* unknown)
{
	std::string name = classNameOf(unknown);
	if (unknown)
		unknown->release();
	return name;
}

ClassFactory& factory()
{
	return *ClassFactory::instance(false);
}

} // namespace

TEST(ClassFactoryTest, FactoryIsMadeByTheFirstRegistration)
{
	ClassFactory* registry = ClassFactory::instance(false);
	ASSERT_NE(registry, nullptr);
	EXPECT_EQ(ClassFactory::instance(true), registry);
	EXPECT_TRUE(registry->isTypeOf("FObject", true));
	EXPECT_FALSE(registry->isTypeOf("FObject", false));
	EXPECT_STREQ(registry->className(), "ClassFactory");
}

TEST(ClassFactoryTest, CreatesByNameByIdTextByIdAndThroughAlias)
{
	EXPECT_EQ(made(factory().createInstance("TestCircle")), "TestCircle");
	EXPECT_EQ(made(factory().createInstance("CmObject")), "CmObject");
	// No class bears the id text as its name: the name is read as an id.
	EXPECT_EQ(made(factory().createInstance(circleIdText)), "TestCircle");
	FUID id;
	id.copyFrom(circleId);
	EXPECT_EQ(made(factory().createInstance(id)), "TestCircle");
	EXPECT_EQ(factory().createInstance(FUID()), nullptr);
	EXPECT_EQ(made(factory().createInstance("Root of Engine")), "TestRoot");

	for (const char8* unknown : {"1234567800000001000000002AB00003",  // valid text of an unregistered id
	                             "1234567800000001000000002AB0000",   // 31 digits
	                             "1234567800000001000000002AB000030", // 33 digits
	                             "NoSuchClass", "", static_cast<const char8*>(nullptr)})
		EXPECT_EQ(factory().createInstance(unknown), nullptr) << (unknown ? unknown : "null");
}

TEST(ClassFactoryTest, AliasBecomesTheStorageNameAndCreatesTheClass)
{
	MetaClass* record = factory().findClassByName("TestRoot");
	ASSERT_EQ(record, &TestRoot::metaClassRecord);
	EXPECT_STREQ(record->storageName, "Root of Engine");
	EXPECT_STREQ(record->className, "TestRoot");

	MetaClass* alias = factory().findClassByName("Root of Engine");
	ASSERT_EQ(alias, &rootAlias);
	EXPECT_EQ(alias->createFunction, record->createFunction);
	EXPECT_EQ(alias->parent, nullptr);
	EXPECT_EQ(alias->version, 0);
	EXPECT_FALSE(alias->classId.isValid());

	// Further aliases take over the storage name in turn.
	MetaClass second(TestRoot::metaClassRecord, "Second Root");
	EXPECT_STREQ(record->storageName, "Second Root");
	EXPECT_EQ(factory().findClassByName("Second Root"), &second);
	factory().unregisterClass(&second);
	TestRoot::metaClassRecord.storageName = "Root of Engine";
}

TEST(ClassFactoryTest, RecordsKeepTheirFields)
{
	MetaClass* circle = factory().findClassByName("TestCircle");
	ASSERT_EQ(circle, &TestCircle::metaClassRecord);
	EXPECT_EQ(circle->parent, &TestShape::metaClassRecord);
	EXPECT_EQ(circle->version, 1);
	EXPECT_EQ(TestShape::metaClassRecord.version, 2);
	EXPECT_EQ(factory().findClassById(circleId), circle);
	EXPECT_EQ(TestCircle().metaClass(), circle);
}

TEST(ClassFactoryTest, NameHashRunsTheModuloPerByte)
{
	struct Case
	{
		const char8* name;
		uint32 buckets;
		uint32 expected;
	};
	const Case cases[] = {
	    {"A", 50, 15},      // 65 mod 50
	    {"AB", 50, 26},     // (15 * 64 + 66) mod 50
	    {"\xC3", 50, 35},   // the byte counts as -61: (2^32 - 61) mod 50
	    {"", 50, 0},
	    {nullptr, 50, 0},
	};
	for (const Case& c : cases)
	{
		MetaClass key(c.name, nullptr, nullptr, nullptr, 0);
		EXPECT_EQ(MetaClasses::hashByName({&key}, c.buckets), c.expected) << (c.name ? c.name : "null");
	}
}

TEST(ClassFactoryTest, IdHashSumsFourBigEndianWordsWithWrapAround)
{
	const char8 small[16] = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};
	const char8 wrapping[16] = {-1, -1, -1, -1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
	const char8 bytes[16] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // word 256
	MetaClass a(nullptr, nullptr, small, nullptr, 0);
	MetaClass b(nullptr, nullptr, wrapping, nullptr, 0);
	MetaClass c(nullptr, nullptr, bytes, nullptr, 0);
	EXPECT_EQ(MetaClasses::hashByCID({&a}, 20), 10u);
	EXPECT_EQ(MetaClasses::hashByCID({&b}, 20), 1u);
	EXPECT_EQ(MetaClasses::hashByCID({&c}, 20), 16u);
}

TEST(ClassFactoryTest, DuplicateNamesFindTheFirstUntilOneIsUnregistered)
{
	// Neither create function nor parent: filled, not registered by construction.
	MetaClass first("DuplicateName", nullptr, nullptr, nullptr, 0);
	MetaClass second("DuplicateName", nullptr, nullptr, nullptr, 0);
	EXPECT_EQ(factory().findClassByName("DuplicateName"), nullptr);
	factory().registerClass(&first);
	factory().registerClass(&second);
	EXPECT_EQ(factory().findClassByName("DuplicateName"), &first);

	// Removal goes by name: unregistering the second drops the first entry.
	factory().unregisterClass(&second);
	EXPECT_EQ(factory().findClassByName("DuplicateName"), &second);
	factory().unregisterClass(&first);
	EXPECT_EQ(factory().findClassByName("DuplicateName"), nullptr);
	// A record without a create function is found but makes nothing.
	factory().registerClass(&first);
	EXPECT_EQ(factory().createInstance("DuplicateName"), nullptr);
	factory().unregisterClass(&first);
}

TEST(ClassFactoryTest, ZeroIdIsNeverFiled)
{
	MetaClass* shape = factory().findClassByName("TestShape");
	ASSERT_NE(shape, nullptr);
	EXPECT_FALSE(shape->classId.isValid());
	EXPECT_EQ(factory().findClassById(shape->classId.toTUID()), nullptr);
	EXPECT_EQ(factory().findClassById(nullptr), nullptr);
	EXPECT_EQ(factory().createInstance(static_cast<const char8*>(nullptr)), nullptr);
}

TEST(ClassFactoryTest, IsDerivedFromWalksOnlyTheParentChain)
{
	const MetaClass* circle = &TestCircle::metaClassRecord;
	EXPECT_TRUE(MetaClass::isDerivedFrom(circle, "TestCircle"));
	EXPECT_TRUE(MetaClass::isDerivedFrom(circle, "TestShape"));
	EXPECT_TRUE(MetaClass::isDerivedFrom(circle, "CmObject"));
	EXPECT_FALSE(MetaClass::isDerivedFrom(circle, "TestRoot"));
	EXPECT_FALSE(MetaClass::isDerivedFrom(circle, "FObject")); // no record of its own
	EXPECT_FALSE(MetaClass::isDerivedFrom(circle, nullptr));
	EXPECT_FALSE(MetaClass::isDerivedFrom(nullptr, "CmObject"));
}

TEST(ClassFactoryTest, StoredNamesMakeNothingOfAnUnexpectedClass)
{
	instancesMade = 0;
	// The record is checked before its create function runs: nothing is made and dropped again.
	EXPECT_EQ(factory().createInstanceOf("TestCircle", "TestRoot"), nullptr);
	EXPECT_EQ(factory().createInstanceOf(circleIdText, "CmString"), nullptr);
	EXPECT_EQ(factory().createInstanceOf("TestShape", "TestCircle"), nullptr);
	EXPECT_EQ(instancesMade, 0);

	EXPECT_EQ(made(factory().createInstanceOf("TestCircle", "TestShape")), "TestCircle");
	EXPECT_EQ(made(factory().createInstanceOf(circleIdText, "CmObject")), "TestCircle");
	EXPECT_EQ(made(factory().createInstanceOf("TestShape", nullptr)), "TestShape");
	EXPECT_EQ(instancesMade, 3);
	// An alias has no parent of its own; it answers for the class it creates.
	EXPECT_EQ(made(factory().createInstanceOf("Root of Engine", "CmObject")), "TestRoot");
	EXPECT_EQ(made(factory().createInstanceOf("Root of Engine", "TestRoot")), "TestRoot");
	EXPECT_EQ(factory().createInstanceOf("Root of Engine", "TestShape"), nullptr);
	EXPECT_EQ(factory().createInstanceOf("NoSuchClass", "CmObject"), nullptr);
}

namespace {

class TextResult : public IStringResult
{
public:
	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	void setText(const char8* t) override { text = t ? t : "(null)"; }

	std::string text;
};

// A component outside the FObject family that names its class by id only.
class PersistentComponent : public IPersistent
{
public:
	explicit PersistentComponent(const char8* id, tresult answer = resultOk) : answer(answer)
	{
		std::memcpy(classId, id, 16);
	}
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, FUnknown::iid.toTUID()) || iidEqual(id, IPersistent::iid.toTUID()))
		{
			addRef();
			*obj = this;
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return ++references; }
	uint32 release() override { return --references; }
	tresult getPersistentClassId(char8 buffer[16]) override
	{
		std::memcpy(buffer, classId, 16);
		return answer;
	}
	tresult saveToAttributes(IAttributes*) override { return resultOk; }
	tresult loadFromAttributes(IAttributes*) override { return resultOk; }

	uint32 references = 1;
	char8 classId[16];
	tresult answer;
};

} // namespace

TEST(ClassFactoryTest, ClassNamesOfObjects)
{
	TextResult result;
	TestRoot root;
	EXPECT_TRUE(factory().getClassName(&root, &result, false));
	EXPECT_EQ(result.text, "TestRoot");
	EXPECT_TRUE(factory().getClassName(&root, &result, true));
	EXPECT_EQ(result.text, "Root of Engine");

	// An FObject without a record has no storage name and no persistent id.
	FObject plain;
	EXPECT_TRUE(factory().getClassName(&plain, &result, false));
	EXPECT_EQ(result.text, "FObject");
	result.text.clear();
	EXPECT_FALSE(factory().getClassName(&plain, &result, true));
	EXPECT_EQ(result.text, "");

	PersistentComponent known(circleId);
	EXPECT_TRUE(factory().getClassName(&known, &result, true));
	EXPECT_EQ(result.text, circleIdText);
	EXPECT_EQ(known.references, 1u);

	const char8 otherId[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
	PersistentComponent unregistered(otherId);
	EXPECT_TRUE(factory().getClassName(&unregistered, &result, false));
	EXPECT_EQ(result.text, "0102030405060708090A0B0C0D0E0F10");
	EXPECT_FALSE(factory().getClassName(&unregistered, &result, true));

	PersistentComponent failing(circleId, resultFalse);
	EXPECT_FALSE(factory().getClassName(&failing, &result, false));
	EXPECT_FALSE(factory().getClassName(nullptr, &result, false));
}
