// The serialiser family and the item readers and writers.
#include "foundation/base/objects/FUID.h"
#include "foundation/core/AnyObject.h"
#include "foundation/core/CorePath.h"
#include "foundation/core/EnumTextIO.h"
#include "foundation/core/ReflectedType.h"
#include "foundation/core/SerializerRegistry.h"
#include "foundation/core/tests/ByteStream.h"

#include <gtest/gtest.h>

namespace Morvellan::Core {
namespace {

TextIO* text(const char* name)
{
	return SerializerRegistry::instance().textIOFor(name);
}

DataIO* data(const char* name)
{
	return SerializerRegistry::instance().dataIOFor(name);
}

template <class T>
String write(const char* name, const T& value)
{
	String out;
	EXPECT_TRUE(text(name)->write(&value, out));
	return out;
}

template <class T>
bool read(const char* name, T& value, std::string_view input)
{
	StringView view(input);
	return text(name)->read(&value, view);
}

TEST(SerializerTest, ScalarTexts)
{
	for (auto [input, ok, expected] : {std::tuple{"TRUE", true, true}, {" true ", true, true}, {"1x", true, true},
	                                   {"0", true, false}, {"yes", false, true}, {"", false, true}})
	{
		bool value = true;
		EXPECT_EQ(read("bool", value, input), ok) << input;
		EXPECT_EQ(value, expected) << input;
	}
	uint8_t u8 = 1;
	EXPECT_TRUE(read("uint8", u8, "300"));
	EXPECT_EQ(u8, 44);
	EXPECT_FALSE(read("uint8", u8, "-5"));
	EXPECT_EQ(u8, 0);
	int8_t i8 = 0;
	EXPECT_TRUE(read("int8", i8, "-5"));
	EXPECT_EQ(i8, -5);
	int32_t i32 = 0;
	EXPECT_TRUE(read("int32", i32, "12abc"));
	EXPECT_EQ(i32, 12);
	EXPECT_EQ(write("int64", int64_t(-42)), "-42");
	EXPECT_EQ(write("bool", true), "1");

	for (auto [value, expected] : {std::pair{2.0, "2"}, {1.5, "1.5"}, {0.1, "0.1"}, {1234567.891, "1234567.891"},
	                               {0.0000001, "0"}, {-0.000000001, "-0"}})
		EXPECT_EQ(write("double", value), expected) << value;
	EXPECT_EQ(write("float", 0.5f), "0.5");

	String s;
	EXPECT_TRUE(read("Core::String", s, "  a b \n"));
	EXPECT_EQ(s, "a b");
}

TEST(SerializerTest, ListsIdsPathsAndBlobsAsText)
{
	Structures::Int32List list{9};
	EXPECT_TRUE(read("Structures::Int32List", list, "1|2||3|"));
	EXPECT_EQ(list, (Structures::Int32List{1, 2, 3}));
	String out = "x=";
	const Structures::Int32List written{1, -2};
	EXPECT_TRUE(text("Structures::Int32List")->write(&written, out));
	EXPECT_EQ(out, "x=1|-2"); // appended

	FUID id(0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F);
	EXPECT_EQ(write("FUID", id), "000102030405060708090A0B0C0D0E0F");
	FUID back;
	EXPECT_TRUE(read("FUID", back, "000102030405060708090A0B0C0D0E0F"));
	EXPECT_TRUE(back == id);
	EXPECT_FALSE(read("FUID", back, "0001"));

	Path path;
	EXPECT_TRUE(read("Core::Path", path, "C:\\a\\b"));
	EXPECT_EQ(path.text, "C:/a/b");
	URI uri;
	EXPECT_TRUE(read("Core::URI", uri, " https://host:8080/p/q?x=1#top "));
	EXPECT_EQ(uri.authority, "host:8080");
	EXPECT_EQ(write("Core::URI", uri), "https://host:8080/p/q?x=1#top");

	Structures::BinaryData blob;
	EXPECT_TRUE(read("Structures::BinaryData", blob, "QUJD"));
	EXPECT_EQ(blob.bytes, (std::vector<uint8_t>{'A', 'B', 'C'}));
	EXPECT_EQ(write("Structures::BinaryData", blob), "QUJD");
	// Not Base64 (three characters, a foreign character): false and the data kept.
	EXPECT_FALSE(read("Structures::BinaryData", blob, "QUJ"));
	EXPECT_FALSE(read("Structures::BinaryData", blob, "QU*D"));
	EXPECT_EQ(blob.bytes.size(), 3u);
	AnyProps props;
	EXPECT_TRUE(read("Core::AnyProps", props, "anything"));
}

TEST(SerializerTest, BinaryForms)
{
	ByteStream stream;
	BinaryCoder coder(&stream, 0);
	const uint32_t one = 1;
	EXPECT_TRUE(data("uint32")->write(&one, coder));
	coder.swap = 1;
	EXPECT_TRUE(data("uint32")->write(&one, coder));
	EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 1}));

	stream.bytes.clear();
	coder.swap = 0;
	FUID id(0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F);
	EXPECT_TRUE(data("FUID")->write(&id, coder));
	EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{3, 2, 1, 0, 7, 6, 5, 4, 0xB, 0xA, 9, 8, 0xF, 0xE, 0xD, 0xC}));
	stream.position = 0;
	FUID back;
	EXPECT_TRUE(data("FUID")->read(&back, coder));
	EXPECT_TRUE(back == id);

	stream.bytes.clear();
	Structures::StringList strings{"ab", ""};
	EXPECT_TRUE(data("Structures::StringList")->write(&strings, coder));
	EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0}));
	stream.position = 0;
	Structures::StringList readBack;
	EXPECT_TRUE(data("Structures::StringList")->read(&readBack, coder));
	EXPECT_EQ(readBack, strings);
}

// Counts and lengths from outside: never trusted beyond the bytes that are there; short reads fail.
TEST(SerializerTest, ShortAndForgedBinaryInputFails)
{
	for (bool tells : {true, false})
	{
		ByteStream stream;
		stream.tellsSize = tells;
		BinaryCoder coder(&stream, 0);
		stream.bytes = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
		Structures::BinaryData blob;
		EXPECT_FALSE(data("Structures::BinaryData")->read(&blob, coder)) << tells;
		stream.position = 0;
		String s;
		EXPECT_FALSE(data("Core::String")->read(&s, coder)) << tells;
		stream.position = 0;
		Structures::DoubleList doubles;
		EXPECT_FALSE(data("Structures::DoubleList")->read(&doubles, coder)) << tells;
		stream.position = 0;
		FUID id;
		EXPECT_FALSE(data("FUID")->read(&id, coder)) << tells;
		stream.position = 0;
		Path path;
		EXPECT_FALSE(data("Core::Path")->read(&path, coder)) << tells;
		stream.position = 0;
		uint64_t wide = 0;
		EXPECT_FALSE(data("uint64")->read(&wide, coder)) << tells;
	}
}

struct Point
{
	double x = 0;
	double y = 0;
	bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

void registerPoint()
{
	static bool done = [] {
		TypeDescription description = Reflect::describe<Point>("Test::KVPoint");
		description.equal = &Reflect::equal<Point>;
		TypeInfo* type = TypeRegistry::instance().registerType(description);
		type->addField(ORV_REFLECT_FIELD(Point, x, "double", 0, 0));
		type->addField(ORV_REFLECT_FIELD(Point, y, "double", 0, 1));
		return true;
	}();
	(void)done;
}

TEST(ItemIOTest, KeyValueCsvAndDataForms)
{
	registerPoint();
	ItemKeyValueIO keyValue;
	ASSERT_TRUE(keyValue.bind("Test::KVPoint"));
	String out;
	Point p{5, 7};
	keyValue.write(&p, out);
	EXPECT_EQ(out, "x:5;y:7");
	p = {5, 0};
	keyValue.write(&p, out);
	EXPECT_EQ(out, "x:5");
	p = {};
	keyValue.write(&p, out);
	EXPECT_EQ(out, "");

	StringView in("y:4;x:3");
	EXPECT_TRUE(keyValue.read(&p, in));
	EXPECT_EQ(p, (Point{3, 4}));
	StringView unknown("z:1");
	EXPECT_TRUE(keyValue.read(&p, unknown));
	StringView extra("x:1:2;y");
	EXPECT_TRUE(keyValue.read(&p, extra));
	EXPECT_EQ(p, (Point{1, 4}));
	StringView empty;
	EXPECT_FALSE(keyValue.read(&p, empty));

	TextIO* csv = text("Test::KVPoint");
	ASSERT_NE(csv, nullptr);
	p = {1, 2};
	csv->write(&p, out);
	EXPECT_EQ(out, "1,2");
	StringView onlySeparator(",");
	EXPECT_TRUE(csv->read(&p, onlySeparator));
	EXPECT_EQ(p, (Point{1, 2}));
	StringView first("9");
	EXPECT_TRUE(csv->read(&p, first));
	EXPECT_EQ(p, (Point{9, 2}));

	ByteStream stream;
	BinaryCoder coder(&stream, 0);
	EXPECT_TRUE(data("Test::KVPoint")->write(&p, coder));
	EXPECT_EQ(stream.bytes.size(), 16u);
	stream.bytes.resize(12);
	stream.position = 0;
	Point half;
	EXPECT_FALSE(data("Test::KVPoint")->read(&half, coder));
	EXPECT_EQ(half.x, 9);
}

TEST(ItemIOTest, PropertyBinaryFormAndUnknownOwners)
{
	registerPoint();
	const MappedFields* view = TypeRegistry::instance().mappedFields("Test::KVPoint", 1);
	Point source{0, 6.5};
	AnyProp property(view->entries().data[1], &source);
	ByteStream stream;
	BinaryCoder coder(&stream, 0);
	EXPECT_TRUE(data("Core::AnyProp")->write(&property, coder));
	EXPECT_EQ(stream.bytes[0], 13);
	EXPECT_EQ(std::string(stream.bytes.begin() + 1, stream.bytes.begin() + 14), "Test::KVPoint");
	EXPECT_EQ(stream.bytes[14], 1);
	stream.position = 0;
	AnyProp back;
	EXPECT_TRUE(data("Core::AnyProp")->read(&back, coder));
	Point target;
	back.applyTo(&target);
	EXPECT_EQ(target.y, 6.5);

	// An index past the owner's members and an owner nobody registered fail instead of reading past them.
	stream.bytes[14] = 9;
	stream.position = 0;
	EXPECT_FALSE(data("Core::AnyProp")->read(&back, coder));
	stream.bytes[14] = 1;
	stream.bytes[1] = 'X';
	stream.position = 0;
	EXPECT_FALSE(data("Core::AnyProp")->read(&back, coder));
}

TEST(ItemIOTest, SelfContainingTypeGetsNoGenericSerialiser)
{
	struct Node
	{
		int32_t value = 0;
	};
	static bool done = [] {
		TypeInfo* type = TypeRegistry::instance().registerType(Reflect::describe<Node>("Test::Node"));
		FieldInfo self = ORV_REFLECT_FIELD(Node, value, "Test::Node", 0, 0);
		type->addField(self);
		return true;
	}();
	(void)done;
	EXPECT_EQ(data("Test::Node"), nullptr);
	EXPECT_EQ(text("Test::Node"), nullptr);
}

enum class Orientation : int32_t
{
	Horizontal,
	Vertical
};

TEST(EnumTextIOTest, TableAndMapForms)
{
	EnumTextIO<Orientation, 2> io;
	io.setName(0, "horizontal");
	io.setName(1, "vertical");
	Orientation value = Orientation::Horizontal;
	StringView vertical("vertical");
	EXPECT_TRUE(io.read(&value, vertical));
	EXPECT_EQ(value, Orientation::Vertical);
	for (const char* bad : {"Vertical", " vertical"})
	{
		StringView view(bad, std::strlen(bad));
		EXPECT_FALSE(io.read(&value, view));
		EXPECT_EQ(value, Orientation::Vertical);
	}
	String out;
	auto outside = static_cast<Orientation>(7);
	EXPECT_FALSE(io.write(&outside, out));

	struct Map : EnumTextMapIOBase
	{
		bool read(void*, StringView&) override { return false; }
		bool write(const void*, String&) override { return false; }
	} map;
	map.addName(1, "A", false);
	map.addName(1, "B", false);
	uint64_t v = 0;
	EXPECT_TRUE(map.findValue("B", v));
	EXPECT_EQ(v, 1u);
	EXPECT_TRUE(map.nameOf(1, out));
	EXPECT_EQ(out, "A");
	map.addName(1, "C", true);
	EXPECT_TRUE(map.nameOf(1, out));
	EXPECT_EQ(out, "C");
	EXPECT_TRUE(map.findValue("A", v));
	out = "kept";
	EXPECT_FALSE(map.nameOf(2, out));
	EXPECT_EQ(out, "kept");
}

} // namespace
} // namespace Morvellan::Core
