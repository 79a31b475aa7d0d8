// The reflected type registry, member views and type-erased values.
#include "foundation/core/AnyObject.h"
#include "foundation/core/CoreString.h"
#include "foundation/core/ReflectedType.h"
#include "foundation/core/Serializer.h"
#include "foundation/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Morvellan::Core {
namespace {

struct Pair
{
	int32_t x = 0;
	int32_t y = 0;
	bool operator==(const Pair& o) const { return x == o.x && y == o.y; }
};

struct BaseOne
{
	int32_t one = 1;
};
struct BaseTwo
{
	double two = 2;
};
struct Composite : BaseOne, BaseTwo
{
	Pair position; // embedded
	Core::String label;
	int32_t hidden = 0;  // left out of mode 2
	int32_t special = 0; // mode 3 only
};

void registerTestTypes()
{
	static bool done = [] {
		TypeRegistry& registry = TypeRegistry::instance();
		TypeDescription pair = Reflect::describe<Pair>("Test::Pair");
		pair.equal = &Reflect::equal<Pair>;
		TypeInfo* pairType = registry.registerType(pair);
		pairType->addField(ORV_REFLECT_FIELD(Pair, x, "int32", 0, 0));
		pairType->addField(ORV_REFLECT_FIELD(Pair, y, "int32", 0, 1));

		TypeInfo* one = registry.registerType(Reflect::describe<BaseOne>("Test::BaseOne"));
		one->addField(ORV_REFLECT_FIELD(BaseOne, one, "int32", 0, 0));
		TypeInfo* two = registry.registerType(Reflect::describe<BaseTwo>("Test::BaseTwo"));
		two->addField(ORV_REFLECT_FIELD(BaseTwo, two, "double", 0, 0));

		static const BaseEntry bases[] = {
		    {"Test::BaseOne", [](void* p) -> void* { return static_cast<BaseOne*>(static_cast<Composite*>(p)); }},
		    {"Test::BaseTwo", [](void* p) -> void* { return static_cast<BaseTwo*>(static_cast<Composite*>(p)); }}};
		TypeDescription composite = Reflect::describe<Composite>("Test::Composite");
		composite.bases = {bases, 2};
		TypeInfo* type = registry.registerType(composite);
		type->addField(ORV_REFLECT_FIELD(Composite, position, "Test::Pair", kFieldEmbedded, 0));
		type->addField(ORV_REFLECT_FIELD(Composite, label, "Core::String", kFieldKey, 1));
		type->addField(ORV_REFLECT_FIELD(Composite, hidden, "int32", kFieldNotInMode2, 2));
		type->addField(ORV_REFLECT_FIELD(Composite, special, "int32", kFieldOnlyInMode3, 3));
		return true;
	}();
	(void)done;
}

std::vector<std::string> names(const MappedFields* view)
{
	std::vector<std::string> out;
	for (const MappedField& entry : view->entries())
		out.emplace_back(entry.field->name);
	return out;
}

TEST(TypeRegistryTest, NamePartsAndDisplayName)
{
	TypeRegistry registry;
	TypeDescription item = Reflect::describe<Pair>("UI::Layout::Item");
	item.displayName = "Card";
	TypeInfo* record = registry.registerType(item);
	EXPECT_EQ(record->shortName(), "Item");
	EXPECT_EQ(record->scopeName(), "UI::Layout");
	EXPECT_EQ(record->qualifiedName(), "UI::Layout::Card");
	EXPECT_EQ(registry.findByQualifiedName("UI::Layout::Card"), record);

	TypeInfo* int8 = TypeRegistry::instance().findType("int8");
	ASSERT_NE(int8, nullptr);
	EXPECT_EQ(int8->shortName(), "int8");
	EXPECT_EQ(int8->scopeName(), "");
	EXPECT_EQ(int8->qualifiedName(), "int8");

	// Same qualified name: the later record is found.
	TypeDescription other = Reflect::describe<Pair>("UI::Layout::Other");
	other.displayName = "Card";
	TypeInfo* later = registry.registerType(other);
	EXPECT_EQ(registry.findByQualifiedName("UI::Layout::Card"), later);
}

TEST(TypeRegistryTest, FirstRegistrationWinsAndBasesRegisteredLaterKeepTheDerivedDefault)
{
	TypeRegistry registry;
	TypeDescription first = Reflect::describe<Pair>("T");
	TypeDescription second = Reflect::describe<BaseTwo>("T");
	TypeInfo* record = registry.registerType(first);
	EXPECT_EQ(registry.registerType(second), record);
	EXPECT_EQ(record->size, sizeof(Pair));

	static const BaseEntry bases[] = {
	    {"B", [](void* p) -> void* { return static_cast<BaseTwo*>(static_cast<Composite*>(p)); }}};
	TypeDescription derived = Reflect::describe<Composite>("D");
	derived.bases = {bases, 1};
	TypeInfo* d = registry.registerType(derived);
	EXPECT_FALSE(registry.isRegistered("B"));
	ASSERT_NE(registry.findType("B"), nullptr);
	TypeInfo* b = registry.registerType(Reflect::describe<BaseTwo>("B"));
	EXPECT_TRUE(registry.isRegistered("B"));
	EXPECT_FALSE(b->ownsDefaultInstance);
	EXPECT_EQ(b->defaultInstance, static_cast<BaseTwo*>(static_cast<Composite*>(d->defaultInstance)));
	EXPECT_EQ(d->cast("D", d->defaultInstance), d->defaultInstance);
	EXPECT_EQ(d->cast("B", d->defaultInstance), b->defaultInstance);
	EXPECT_EQ(d->cast("X", d->defaultInstance), nullptr);
	EXPECT_TRUE(d->isA("B"));
}

TEST(TypeRegistryTest, RefusesLongNamesModesOutsideTheRangeAndSelfEmbedding)
{
	TypeRegistry registry;
	const std::string longName(128, 'a');
	EXPECT_EQ(registry.registerType(Reflect::describe<Pair>(longName.c_str())), nullptr);
	const std::string fits(127, 'a');
	EXPECT_NE(registry.registerType(Reflect::describe<Pair>(fits.c_str())), nullptr);
	TypeRegistry::instance();
	EXPECT_STREQ(typeNameOf<int32_t>().get(), "int32");
	EXPECT_STREQ(typeNameOf<Structures::DoubleList>().get(), "Structures::DoubleList");
	TypeName holder;
	EXPECT_FALSE(holder.set(longName.c_str()));
	EXPECT_TRUE(holder.set(fits.c_str()));

	registerTestTypes();
	EXPECT_EQ(TypeRegistry::instance().mappedFields("Test::Pair", 4), nullptr);
	EXPECT_EQ(TypeRegistry::instance().mappedFields("Test::Pair", -1), nullptr);

	struct Loop
	{
		int32_t a = 0;
	};
	TypeInfo* loop = registry.registerType(Reflect::describe<Loop>("Loop"));
	FieldInfo self = ORV_REFLECT_FIELD(Loop, a, "Loop", kFieldEmbedded, 0);
	loop->addField(self);
	EXPECT_EQ(registry.mappedFields("Loop", 1), nullptr);
}

TEST(MappedFieldsTest, LastListedBaseFirstEmbeddedMembersExpandedModesSelect)
{
	registerTestTypes();
	TypeRegistry& registry = TypeRegistry::instance();
	EXPECT_EQ(names(registry.mappedFields("Test::Composite", 1)),
	          (std::vector<std::string>{"two", "one", "x", "y", "label", "hidden"}));
	EXPECT_EQ(names(registry.mappedFields("Test::Composite", 0)), names(registry.mappedFields("Test::Composite", 1)));
	EXPECT_EQ(names(registry.mappedFields("Test::Composite", 2)),
	          (std::vector<std::string>{"two", "one", "x", "y", "label"}));
	EXPECT_EQ(names(registry.mappedFields("Test::Composite", 3)), std::vector<std::string>{"special"});

	Composite object;
	object.position = {5, 7};
	object.two = 9.5;
	const MappedFields* view = registry.mappedFields("Test::Composite", 1);
	EXPECT_EQ(*static_cast<int32_t*>(view->find("y")->address(&object)), 7);
	EXPECT_EQ(*static_cast<double*>(view->find("two")->address(&object)), 9.5);
	EXPECT_EQ(view->find("nothing"), nullptr);
	EXPECT_EQ(view->find(""), nullptr);
	EXPECT_EQ(registry.findType("Test::Composite")->keyField()->field->name, std::string("label"));
	EXPECT_EQ(registry.findType("Test::Pair")->keyField(), nullptr);

	// A field added after the view was built does not appear in it.
	registry.findType("Test::Pair")->addField(ORV_REFLECT_FIELD(Pair, x, "int32", 0, 2));
	EXPECT_EQ(registry.mappedFields("Test::Pair", 1)->size(), 2u);
}

TEST(MappedFuncsTest, InterfacesThenBasesThenOwnFunctions)
{
	TypeRegistry registry;
	struct Object
	{
		int32_t value = 4;
	};
	static const BaseEntry bases[] = {{"FB", &Reflect::identity}};
	static const BaseEntry interfaces[] = {{"FI", &Reflect::identity}};
	registry.registerType(Reflect::describe<Object>("FB"))->addFunction({"base", "int32", {}, 2, nullptr});
	registry.registerType(Reflect::describe<Object>("FI"))->addFunction({"iface", "int32", {}, 1, nullptr});
	TypeDescription description = Reflect::describe<Object>("FO");
	description.bases = {bases, 1};
	description.interfaces = {interfaces, 1};
	registry.registerType(description)
	    ->addFunction({"own", "int32", {}, 3, [](void* owner, void*, void*) -> void* {
		                   return &static_cast<Object*>(owner)->value;
	                   }});
	const MappedFuncs* funcs = registry.mappedFuncs("FO");
	ASSERT_NE(funcs, nullptr);
	ASSERT_EQ(funcs->entries().count, 3u);
	EXPECT_STREQ(funcs->entries().data[0].function->name, "iface");
	EXPECT_STREQ(funcs->entries().data[1].function->name, "base");
	EXPECT_EQ(funcs->findByIdentity(3), funcs->find("own"));
	Object object;
	EXPECT_EQ(funcs->find("own")->invoke(&object, nullptr, nullptr), &object.value);
	EXPECT_EQ(funcs->find("missing"), nullptr);
}

TEST(AnyObjectTest, EqualityOrderAndTakeFrom)
{
	TypeRegistry& registry = TypeRegistry::instance();
	const TypeInfo* int32 = registry.findType("int32");
	const TypeInfo* text = registry.findType("Core::String");
	AnyObject a(int32), b(int32), empty, c(text);
	*static_cast<int32_t*>(a.value()) = 3;
	*static_cast<int32_t*>(b.value()) = 3;
	EXPECT_TRUE(a == b);
	EXPECT_FALSE(a == c);
	AnyObject typedEmpty(int32), typedEmpty2(int32);
	typedEmpty.takeFrom(typedEmpty2);
	AnyObject none1(int32);
	AnyObject none2(int32);
	AnyObject moved(std::move(none2));
	(void)moved;
	EXPECT_EQ(std::less<const TypeInfo*>()(int32, text), a < c);

	AnyObject copy(a);
	*static_cast<int32_t*>(copy.value()) = 4;
	EXPECT_TRUE(a < copy);
	EXPECT_TRUE(b.takeFrom(copy));
	EXPECT_EQ(*static_cast<int32_t*>(b.value()), 4);
	EXPECT_EQ(copy.value(), nullptr);
	EXPECT_FALSE(b.takeFrom(c));

	// Float equality is absolute: 2^-23 apart is equal, 1e-6 apart is not.
	const TypeInfo* f = registry.findType("float");
	float one = 1.0f, near = 1.0000001f, far = 1.000001f;
	EXPECT_TRUE(f->equal(&one, &near));
	EXPECT_FALSE(f->equal(&one, &far));
	EXPECT_EQ(registry.findType("void")->defaultInstance, nullptr);
	EXPECT_NE(registry.findType("Structures::Int32List")->defaultInstance, nullptr);
}

TEST(AnyPropsTest, DefaultsObjectValuesAndApply)
{
	registerTestTypes();
	AnyProps defaults("Test::Composite");
	ASSERT_EQ(defaults.size(), 6u);
	EXPECT_EQ(*static_cast<int32_t*>(defaults.at(1).value()), 1); // "one" from the default instance

	Composite source;
	source.position = {3, 4};
	source.label = "hello";
	AnyProps values("Test::Composite", &source);
	Composite target;
	values.applyTo(&target);
	EXPECT_EQ(target.position, source.position);
	EXPECT_EQ(target.label, "hello");

	const MappedFields* view = TypeRegistry::instance().mappedFields("Test::Composite", 1);
	EXPECT_NE(values.find(view->find("label")->field->name), nullptr);
	const std::string sameCharacters = "label";
	EXPECT_EQ(values.find(sameCharacters.c_str()), nullptr);

	AnyProp unknown("Test::Composite", "nothing");
	EXPECT_EQ(unknown.entry(), nullptr);
	EXPECT_FALSE(unknown.applyTo(&target));
	AnyProps none("No::Such::Type");
	EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace Morvellan::Core
