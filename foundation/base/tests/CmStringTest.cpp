// The string archive form's exact bytes and its tolerant reader, and the persistent string's
// comparisons, interfaces and registrations.
#include "foundation/base/text/CmString.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/containers/CmArray.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/StringArchiveForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {

class VectorStreamer : public FStreamer
{
public:
	explicit VectorStreamer(std::vector<uint8> initial = {}) : bytes(std::move(initial)) {}

	int64 readRaw(void* buffer, int64 size) override
	{
		int64 n = std::clamp<int64>(static_cast<int64>(bytes.size()) - position, 0, size);
		if (n > 0)
			std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
		position += n;
		return n;
	}
	int64 writeRaw(const void* buffer, int64 size) override
	{
		if (bytes.size() < static_cast<size_t>(position + size))
			bytes.resize(static_cast<size_t>(position + size));
		std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(size));
		position += size;
		return size;
	}
	int64 seek(int64 to, int32 mode) override
	{
		position = mode == 0 ? to : mode == 1 ? position + to : static_cast<int64>(bytes.size()) + to;
		return position;
	}
	int64 tell() override { return position; }

	std::vector<uint8> bytes;
	int64 position = 0;
};

std::vector<uint8> lengthThen(int32 length, std::vector<uint8> data)
{
	auto raw = static_cast<uint32>(length);
	std::vector<uint8> bytes;
	for (int shift = 0; shift < 32; shift += 8)
		bytes.push_back(static_cast<uint8>(raw >> shift));
	for (uint8 b : data)
		bytes.push_back(b);
	return bytes;
}

std::u16string wide(const String& s)
{
	return std::u16string(s.wideText(), static_cast<size_t>(s.length()));
}

} // namespace

TEST(StringArchiveFormTest, WritesTheDocumentedBytes)
{
	struct Case
	{
		const char* name;
		String value;
		std::vector<uint8> expected;
	};
	const Case cases[] = {
	    {"utf16 e-acute", String(u"\u00E9"), {0x06, 0, 0, 0, 0xC3, 0xA9, 0x00, 0xEF, 0xBB, 0xBF}},
	    {"8-bit", String("ab"), {0x03, 0, 0, 0, 'a', 'b', 0}},
	    {"empty 8-bit", String(""), {0, 0, 0, 0}},
	    {"empty utf16", String(u""), {0, 0, 0, 0}},
	};
	for (const Case& c : cases)
	{
		VectorStreamer out;
		EXPECT_TRUE(writeStringData(out, c.value)) << c.name;
		EXPECT_EQ(out.bytes, c.expected) << c.name;
	}

	VectorStreamer nullText;
	EXPECT_TRUE(writeStringData8(nullText, nullptr, 5));
	EXPECT_TRUE(writeStringData16(nullText, nullptr, -1));
	EXPECT_EQ(nullText.bytes, std::vector<uint8>(8, 0));
}

TEST(StringArchiveFormTest, EightBitCountWritesTheByteAfterThePrefix)
{
	// A partial count stores the byte after the counted characters, and the reader keeps it.
	VectorStreamer out;
	EXPECT_TRUE(writeStringData8(out, "abc", 2));
	EXPECT_EQ(out.bytes, lengthThen(3, {'a', 'b', 'c'}));
	out.position = 0;
	String back;
	EXPECT_TRUE(readStringData(back, out));
	EXPECT_STREQ(back.narrowText(), "abc");
}

TEST(StringArchiveFormTest, ReaderAcceptsEitherMarkPlacementAndUnterminatedData)
{
	struct Case
	{
		const char* name;
		std::vector<uint8> stored;
		bool wideResult;
		std::u16string text;
	};
	const Case cases[] = {
	    {"trailing mark", lengthThen(6, {0xC3, 0xA9, 0x00, 0xEF, 0xBB, 0xBF}), true, u"\u00E9"},
	    {"leading mark", lengthThen(6, {0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0x00}), true, u"\u00E9"},
	    {"8-bit", lengthThen(4, {'a', 'b', 'c', 0}), false, u"abc"},
	    {"8-bit without zero keeps every byte", lengthThen(3, {'a', 'b', 'c'}), false, u"abc"},
	    {"length zero", lengthThen(0, {}), false, u""},
	    {"negative length", lengthThen(-7, {}), false, u""},
	};
	for (const Case& c : cases)
	{
		VectorStreamer in(c.stored);
		String s("previous");
		EXPECT_TRUE(readStringData(s, in)) << c.name;
		EXPECT_EQ(s.isWide(), c.wideResult) << c.name;
		EXPECT_EQ(wide(s), c.text) << c.name;
	}
}

TEST(StringArchiveFormTest, LengthsFrom50001AreSkippedAndRefused)
{
	std::vector<uint8> big = lengthThen(50001, std::vector<uint8>(50001, 'x'));
	big.push_back(0x42);
	VectorStreamer in(big);
	String s("kept");
	EXPECT_FALSE(readStringData(s, in));
	EXPECT_STREQ(s.narrowText(), "kept");
	EXPECT_EQ(in.position, 4 + 50001);

	std::vector<uint8> limit(50000, 'y');
	limit.back() = 0;
	VectorStreamer ok(lengthThen(50000, limit));
	EXPECT_TRUE(readStringData(s, ok));
	EXPECT_EQ(s.length(), 49999);
}

TEST(StringArchiveFormTest, ShortDataAndMissingLengthFail)
{
	VectorStreamer shortData(lengthThen(10, {'a', 'b'}));
	String s;
	EXPECT_FALSE(readStringData(s, shortData));
	VectorStreamer noLength(std::vector<uint8>{1, 2});
	EXPECT_FALSE(readStringData(s, noLength));
}

TEST(StringArchiveFormTest, RoundTripKeepsWidthAndText)
{
	const String values[] = {String(u"Gr\u00FC\u00DFe \u65E5\u672C"), String("plain"), String(u"x")};
	for (const String& value : values)
	{
		VectorStreamer io;
		ASSERT_TRUE(writeStringData(io, value));
		io.position = 0;
		String back;
		ASSERT_TRUE(readStringData(back, io));
		EXPECT_EQ(back.isWide(), value.isWide());
		EXPECT_EQ(wide(back), wide(value));
	}
}

TEST(CmStringTest, ComparesByTextWithStringsAndByIdentityOtherwise)
{
	auto* a = new CmString("abc", -1);
	auto* b = new CmString(u"abc", -1);
	auto* c = new CmString("abd", -1);
	auto* other = new CmObject;
	EXPECT_TRUE(a->isEqual(b));
	EXPECT_EQ(a->compare(b), 0);
	EXPECT_LT(a->compare(c), 0);
	EXPECT_GT(c->compare(static_cast<CmObject*>(a)), 0);
	EXPECT_FALSE(a->isEqual(other));
	EXPECT_EQ(a->compare(other), a < static_cast<void*>(other) ? -1 : 1);
	EXPECT_EQ(a->hash(101), ConstString::hashString8("abc", 101));
	EXPECT_EQ(b->hash(101), ConstString::hashString16(u"abc", 101));
	for (CmObject* o : {static_cast<CmObject*>(a), static_cast<CmObject*>(b), static_cast<CmObject*>(c), other})
		o->release();
}

TEST(CmStringTest, CloneKeepsTheWidth)
{
	auto* narrow = new CmString("x", -1);
	CmString* copy = narrow->clone();
	EXPECT_FALSE(copy->isWide());
	EXPECT_STREQ(copy->narrowText(), "x");
	EXPECT_NE(copy, narrow);
	copy->release();
	narrow->release();
}

TEST(CmStringTest, InterfacesAndRegistrations)
{
	ClassFactory* factory = ClassFactory::instance();
	FUnknown* made = factory->createInstance("CmString");
	ASSERT_NE(made, nullptr);
	FObject* object = FObject::objectFromUnknown(made);
	ASSERT_NE(object, nullptr);
	EXPECT_TRUE(object->isTypeOf("CmObject", true));

	IString* face = nullptr;
	ASSERT_EQ(made->queryInterface(IString::iid.toTUID(), reinterpret_cast<void**>(&face)), resultOk);
	face->setText16(u"wide");
	EXPECT_TRUE(face->isWideString());
	EXPECT_STREQ(face->getText8(), "wide");
	IStringResult* result = nullptr;
	ASSERT_EQ(made->queryInterface(IStringResult::iid.toTUID(), reinterpret_cast<void**>(&result)), resultOk);
	result->setText("narrow");
	EXPECT_FALSE(face->isWideString());
	result->release();
	face->release();
	made->release();

	// The id record hands out an IString face of a new CmString.
	FUnknown* byId = factory->createInstance(IString::iid);
	ASSERT_NE(byId, nullptr);
	auto* asString = static_cast<IString*>(byId);
	asString->setText8("via id");
	EXPECT_STREQ(asString->getText8(), "via id");
	FObject* behind = FObject::objectFromUnknown(byId);
	ASSERT_NE(behind, nullptr);
	EXPECT_STREQ(behind->className(), "CmString");
	byId->release();
}

namespace {

std::vector<std::string> pieces(CmArray& list)
{
	std::vector<std::string> texts;
	for (int32 i = 0; i < list.total(); ++i)
	{
		auto* piece = static_cast<CmString*>(list.at(i));
		const char8* text = piece->narrowText();
		texts.push_back(text ? text : "");
	}
	return texts;
}

} // namespace

TEST(CmStringSplitTest, EmptyPiecesAreDroppedExceptAKeptEmptyLast)
{
	struct Case
	{
		const char8* text;
		bool trim;
		bool skipEmptyLast;
		std::vector<std::string> expected;
	};
	const Case cases[] = {
	    {",a,,b,", false, true, {"a", "b"}},
	    {",a,,b,", false, false, {"a", "b", ""}},
	    {" a , b ", true, true, {"a", "b"}},
	    {" a , b ", false, true, {" a ", " b "}},
	    {"", false, false, {""}},
	    {"", false, true, {}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		for (bool wide : {false, true})
		{
			CmArray list;
			int32 total;
			if (wide)
			{
				String text(c.text);
				text.convertToWide();
				total = CmString::splitToList(text.wideText(), list, u',', c.trim, c.skipEmptyLast);
			}
			else
				total = CmString::splitToList(c.text, list, ',', c.trim, c.skipEmptyLast);
			EXPECT_EQ(total, static_cast<int32>(c.expected.size()));
			EXPECT_EQ(list.getOwnership(), CmContainer::kOwned);
			EXPECT_EQ(pieces(list), c.expected);
		}
	}
}
