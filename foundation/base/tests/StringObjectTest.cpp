// Strings handed to variants and interfaces, and the reference-counted string object.
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/StringObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvellan;

namespace {

// Receives texts the way a foreign component would; answers IString only when asked to.
class Receiver : public IStringResult, public IString
{
public:
	explicit Receiver(bool offerIString) : offerIString(offerIString) {}

	tresult queryInterface(const TUID id, void** obj) override
	{
		if (offerIString && iidEqual(id, IString::iid.toTUID()))
		{
			*obj = static_cast<IString*>(this);
			addRef();
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return ++refs; }
	uint32 release() override { return --refs; }
	void setText(const char8* text) override { got8 = text; }
	void setText8(const char8* text) override { got8 = text; }
	void setText16(const char16* text) override { got16 = text; }
	const char8* getText8() override { return got8.c_str(); }
	const char16* getText16() override { return got16.c_str(); }
	void take(void*, bool) override {}
	bool isWideString() const override { return !got16.empty(); }

	bool offerIString;
	uint32 refs = 1;
	std::string got8;
	std::u16string got16;
};

} // namespace

TEST(StringObjectTest, VariantsBorrowOrTakeTheText)
{
	FVariant v;
	String s("abc");
	s.toVariant(v);
	EXPECT_EQ(v.getType(), FVariant::kString8);
	EXPECT_EQ(v.getString8(), s.rawText());

	String w(u"\u00e9");
	w.passToVariant(v);
	EXPECT_EQ(v.getType(), FVariant::kString16 | FVariant::kOwner);
	EXPECT_EQ(std::u16string(v.getString16()), u"\u00e9");
	EXPECT_EQ(w.rawText(), nullptr);
	EXPECT_EQ(w.length(), 0);

	ConstString view(v);
	EXPECT_TRUE(view.isWide());
	EXPECT_EQ(view.length(), 1);
	String copy(view);
	EXPECT_EQ(std::u16string(copy.wideText()), u"\u00e9");

	String empty8("");
	empty8.passToVariant(v); // the owned text above is freed first
	EXPECT_EQ(v.getType(), FVariant::kString8);
	ASSERT_NE(v.getString8(), nullptr);
	EXPECT_STREQ(v.getString8(), "");
	String empty16;
	empty16.passToVariant(v);
	EXPECT_EQ(v.getType(), FVariant::kString16);

	EXPECT_TRUE(ConstString(FVariant(int64(5))).isEmpty());
	FVariant null8(static_cast<const char8*>(nullptr));
	EXPECT_EQ(ConstString(null8).length(), 0);
}

TEST(StringObjectTest, StringResultsGetUtf16ThroughIStringElseNarrowText)
{
	String w(u"\u00e9\u65e5");
	Receiver withIString(true);
	w.toStringResult(&withIString);
	EXPECT_EQ(withIString.got16, u"\u00e9\u65e5");
	EXPECT_EQ(withIString.refs, 1u);

	Receiver plain(false);
	w.toStringResult(&plain);
	EXPECT_EQ(plain.got8, "\x8e?");
	EXPECT_TRUE(w.isWide());

	String n("abc");
	n.toIString(&plain);
	EXPECT_EQ(plain.got8, "abc");
	w.toIString(&plain);
	EXPECT_EQ(plain.got16, u"\u00e9\u65e5");

	EXPECT_EQ(std::u16string(String(static_cast<IString*>(&plain)).wideText()), u"\u00e9\u65e5");
	Receiver narrow(false);
	narrow.got8 = "xy";
	String fromNarrow(static_cast<IString*>(&narrow));
	EXPECT_FALSE(fromNarrow.isWide());
	EXPECT_STREQ(fromNarrow.narrowText(), "xy");
}

TEST(StringObjectTest, AnswersItsInterfacesAndTypeNames)
{
	auto* object = new StringObject("start");
	EXPECT_STREQ(object->className(), "StringObject");
	EXPECT_TRUE(object->isA("StringObject"));
	EXPECT_FALSE(object->isTypeOf("FObject", false));
	EXPECT_TRUE(object->isTypeOf("FObject", true));
	EXPECT_FALSE(object->isTypeOf(nullptr, true));

	void* face = nullptr;
	ASSERT_EQ(object->queryInterface(IString::iid.toTUID(), &face), resultOk);
	auto* text = static_cast<IString*>(face);
	EXPECT_EQ(text, static_cast<IString*>(object));
	text->setText16(u"\u00e9");
	EXPECT_TRUE(text->isWideString());
	EXPECT_STREQ(text->getText8(), "\x8e");
	EXPECT_FALSE(object->isWide());

	ASSERT_EQ(object->queryInterface(IStringResult::iid.toTUID(), &face), resultOk);
	static_cast<IStringResult*>(face)->setText("eight");
	EXPECT_EQ(object->length(), 5);

	ASSERT_EQ(object->queryInterface(FUnknown::iid.toTUID(), &face), resultOk);
	EXPECT_EQ(face, static_cast<FObject*>(object));

	void* adopted = std::malloc(3);
	std::memcpy(adopted, "hi", 3);
	text->take(adopted, false);
	EXPECT_STREQ(object->narrowText(), "hi");

	EXPECT_EQ(text->release(), 3u);
	object->release();
	object->release();
	EXPECT_EQ(object->release(), 0u);
}
